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

    // Runs the repairs' statements in one transaction: all of them, or none. A
    // unique index is built only when no two records share its key (checked in
    // the same transaction, after the repairs before it); otherwise nothing is
    // repaired and the collisions name the records, one line per shared key.
    bool repair(Store &store, const QList<SchemaDifference> &repairs, QStringList *collisions,
                StoreError *error) const;

private:
    std::optional<QStringList> collisionsOf(const QSqlDatabase &db, const SchemaDifference &repair,
                                            StoreError *error) const;

    const Dialect &m_dialect;
};
