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

    const FieldDef *field(const QString &name) const;
};

// The five tables of the employee database.
class Schema
{
public:
    // 2: each registration keeps its moment and its day as ISO 8601 beside the
    // texts it showed, and the day, not the shown date, is unique per employee.
    // 3: the registrations' day has an index of its own, so that a period's rows
    // are read without reading the whole table.
    static constexpr int version = 3;

    static const QList<TableDef> &tables();
    static const TableDef *table(const QString &name);

    static const QString &datos();            // tbDatos
    static const QString &nomina();           // tbNomina
    static const QString &horasExtras();      // tbHorasExtras/Sanciones
    static const QString &registroEntradas(); // tbRegistroEntradas
    static const QString &registroSalidas();  // tbRegistroSalidas
};
