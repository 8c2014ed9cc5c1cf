#pragma once

#include "FieldKind.h"

#include <QList>
#include <QString>

struct FieldDef
{
    QString name;
    FieldKind kind;
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;
    // Fields that get an index: texts under the suite's text comparison, moments
    // as the ISO texts they are.
    QStringList indexed;
    // Fields whose values, taken together, appear at most once (same comparison).
    QStringList uniqueTogether;
    // Fields each unique on its own, compared exactly; a record without a value
    // never collides.
    QStringList uniqueAlone;

    const FieldDef *field(const QString &name) const;
};

// The six tables of the employee database.
class Schema
{
public:
    // 2: each registration keeps its moment and its day as ISO 8601 beside the
    // texts it showed, and the day, not the shown date, is unique per employee.
    // 3: the registrations' day has an index of its own, so that a period's rows
    // are read without reading the whole table.
    // 4: an employee may be dismissed (Baja, the day it took effect), a registration
    // may be marked as entered by hand with its reason, and every change made by the
    // administration's programs leaves a row in tbBitacora, which is only appended to.
    // 5: each registration carries the identifier the time clock made for it, unique
    // on its own, so that a registration sent again after a lost answer is known.
    static constexpr int version = 5;
    // The registrations' identifier field.
    static const QString &identifier(); // Identificador

    static const QList<TableDef> &tables();
    static const TableDef *table(const QString &name);

    static const QString &datos();            // tbDatos
    static const QString &nomina();           // tbNomina
    static const QString &horasExtras();      // tbHorasExtras/Sanciones
    static const QString &registroEntradas(); // tbRegistroEntradas
    static const QString &registroSalidas();  // tbRegistroSalidas
    static const QString &bitacora();         // tbBitacora, the audit log
    // What tbDatos keeps for a dismissed employee: the day it took effect.
    static const QString &baja();
    // What refuses a change or a removal of an audit row.
    static QString appendOnlyReason();
};
