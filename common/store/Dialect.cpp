#include "Dialect.h"

#include "DatabaseUrl.h"
#include "PostgresDialect.h"
#include "Schema.h"
#include "SqliteDialect.h"

#include <QSqlQuery>

std::unique_ptr<Dialect> Dialect::forLocation(const QString &location)
{
    if (DatabaseUrl::isServerUrl(location))
        return std::make_unique<PostgresDialect>(location);
    return std::make_unique<SqliteDialect>(location);
}

bool Dialect::selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                          const TableDef &table, StoredRecord *record, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    if (query.next()) {
        record->key = query.value(0).toLongLong();
        for (int i = 0; i < table.fields.size(); ++i)
            record->values.insert(table.fields.at(i).name, query.value(i + 1));
    }
    // Ending the statement ends its read snapshot, so the next find sees what the
    // other program has written since.
    query.finish();
    return true;
}
