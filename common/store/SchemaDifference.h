#pragma once

#include <QString>
#include <QStringList>

// One way in which a database differs from the schema this version creates.
struct SchemaDifference
{
    QString text; // one line, in Spanish, naming the table and what differs
    // The programs rely on it being as created: opening refuses the database.
    bool relied = true;
    // None of the suite's tables is there at all: another program's database.
    bool notOurs = false;
    // The statements that mend it without touching a record; empty when no repair is safe.
    QStringList repair;
    // A unique index to build: safe only while no two records share its key.
    QString uniqueTable;
    QStringList uniqueFields;
};
