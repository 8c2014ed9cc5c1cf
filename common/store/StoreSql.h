#pragma once

#include "StoreError.h"

#include <QString>

class QSqlError;
class QSqlQuery;

// Small pieces of SQL text and error handling that every backend shares.
class StoreSql
{
public:
    // An identifier in double quotes, as both SQLite and PostgreSQL read it.
    static QString quoted(const QString &identifier);
    // The database's own words for why a statement failed.
    static QString reasonOf(const QSqlQuery &query);
    static QString reasonOf(const QSqlError &error);
    static void setError(StoreError *error, StoreError value);
    static StoreError failure(const QString &table, const QString &reason,
                              const QString &field = QString());
    // A catalog read that failed, while the schema a database holds was being
    // read: sets the error and returns false.
    static bool schemaReadFailed(const QSqlQuery &query, StoreError *error);
};
