#pragma once

#include "DatabaseFixture.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QString>

// The records that the record view's tests and the field bindings' tests look up:
// numbers that differ only in letter case, repeat, hold quotes, wildcards,
// brackets and blanks, or are empty, and records without a number at all.
inline void addLookupRecords(DatabaseFixture &db)
{
    const QString noPassword; // these records never sign in
    db.addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), noPassword,
                   {{QStringLiteral("Puesto"), QStringLiteral("Cajero")}});
    db.addEmployee(QStringLiteral("A001"), QStringLiteral("Segundo con el mismo número"), noPassword);
    db.addEmployee(QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito"), noPassword);
    db.addEmployee(QStringLiteral("Q\"1'"), QStringLiteral("O'Brien \"El Toro\""), noPassword);
    db.addEmployee(QStringLiteral("50%"), QStringLiteral("100_por*ciento"), noPassword);
    db.addEmployee(QStringLiteral("[x]"), QStringLiteral("Corchete"), noPassword);
    db.addEmployee(QStringLiteral(" B02 "), QStringLiteral("Blancos"), noPassword);
    db.addEmployee(QStringLiteral(""), QStringLiteral("Número vacío"), noPassword);
    db.addEmployee(QStringLiteral("S1"), QStringLiteral("Strauß"), noPassword);
    db.addRecord(Schema::datos(), {{QStringLiteral("Nombre"), QStringLiteral("Sin número")}});
    db.addRecord(Schema::datos(),
                 {{QStringLiteral("NumCon"), QStringLiteral("P1")},
                  {QStringLiteral("Puesto"), QStringLiteral("")}});
}

// The Puesto stored for a number, read on a second connection as the other program
// would read the file; "<none>" when no record has it.
inline QString storedPuesto(const QString &location, const QString &numCon)
{
    StoreError error;
    auto other = Store::open(location, &error);
    const auto record = other->findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record && record->isValid() ? record->values.value(QStringLiteral("Puesto")).toString()
                                       : QStringLiteral("<none>");
}
