#pragma once

#include "SchemaDifference.h"

#include <QList>
#include <QString>
#include <QStringList>

// A schema described the same way on both backends, so that the one a database
// holds can be compared with the one this version creates.
struct ColumnShape
{
    QString name;
    QString type; // as the backend declares it, constraints included: "INTEGER NOT NULL DEFAULT 0"
};

struct TableShape
{
    QString name;
    QList<ColumnShape> columns;
    QString createSql = {}; // in the expected schema: how it is built
};

struct IndexShape
{
    QString table;
    QString name;
    QStringList keys; // each key as the backend writes it: "NumCon COLLATE tikora_nocase"
    bool unique = false;
    // Built, valid and over every record (no WHERE): one that finds and unique rules can rely on.
    bool usable = true;
    QString createSql; // in the expected schema: how it is built
};

// A trigger of ours: the guard that keeps a table's rows from being changed or removed.
struct TriggerShape
{
    QString table;
    QString name;
    QStringList createSql = {}; // in the expected schema: what builds it (and what it calls)
};

struct SchemaShape
{
    QList<TableShape> tables;
    QList<IndexShape> indexes;
    QList<TriggerShape> triggers;
    // Other objects the database holds, views, each named in words.
    QStringList others;
    // What the backend found wrong beyond tables and indexes (its own collation, say).
    QList<SchemaDifference> problems;

    const TableShape *table(const QString &name) const
    {
        for (const TableShape &t : tables) {
            if (t.name == name)
                return &t;
        }
        return nullptr;
    }
};
