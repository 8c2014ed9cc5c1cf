#pragma once

#include "SchemaDifference.h"
#include "StoreError.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

class Dialect;
class Store;

// Compares the schema a database holds with the one this version creates: the
// five tables and their columns, the indexes that the finds and the one-a-day rule
// of the registrations stand on, and whatever else is there. Opening refuses a
// database that lacks what the programs rely on; tikora-db check lists every
// difference and mends the ones that are safe to mend.
class SchemaCheck
{
public:
    explicit SchemaCheck(const Dialect &dialect);

    // Every difference, relied on first; empty when the schema is as created.
    // Nothing on failure to read the catalogs, with the error.
    std::optional<QList<SchemaDifference>> differences(const QSqlDatabase &db, StoreError *error) const;
    // For opening: false, with a reason that names what is missing, unless the
    // database has everything the programs rely on.
    bool verify(const QSqlDatabase &db, StoreError *error) const;

    // The records that would stop a unique index of the repairs from being built,
    // one line per shared key; empty when none collide.
    std::optional<QStringList> collisions(const QSqlDatabase &db, const QList<SchemaDifference> &repairs,
                                          StoreError *error) const;
    // Runs the repairs' statements in one transaction: all of them, or none.
    static bool repair(Store &store, const QList<SchemaDifference> &repairs, StoreError *error);

private:
    const Dialect &m_dialect;
};
