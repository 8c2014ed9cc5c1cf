/*
 * Quotes identifiers and turns Qt's SQL errors into StoreError values. For a failed schema read,
 * the query's last error is cut to its first line, wrapped by failure() and handed over by
 * setError().
 */
#include "StoreSql.h"

#include <QSqlError>
#include <QSqlQuery>

QString StoreSql::quoted(const QString &identifier)
{
    QString escaped = identifier;
    // Doubling an inner quote keeps it from ending the identifier: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString StoreSql::reasonOf(const QSqlQuery &query)
{
    return reasonOf(query.lastError());
}

QString StoreSql::reasonOf(const QSqlError &e)
{
    if (e.databaseText().trimmed().isEmpty())
        return e.text();
    // PostgreSQL's text runs "ERROR:  what\nDETAIL: ...\n(SQLSTATE)": the first line says it.
    QString reason = e.databaseText().trimmed().section(QLatin1Char('\n'), 0, 0);
    // "ERROR:  what" becomes "what"; a text with neither prefix stays as it is.
    for (const char *severity : {"ERROR:", "FATAL:"}) {
        if (reason.startsWith(QLatin1String(severity)))
            reason = reason.mid(int(qstrlen(severity))).trimmed();
    }
    return reason;
}

void StoreSql::setError(StoreError *error, StoreError value)
{
    if (error)
        *error = std::move(value);
}

StoreError StoreSql::failure(const QString &table, const QString &reason, const QString &field)
{
    // The flags unavailable, duplicate and refused keep their default, false.
    return StoreError{table, field, reason};
}

bool StoreSql::schemaReadFailed(const QSqlQuery &query, StoreError *error)
{
    setError(error,
             failure(QString(),
                     QStringLiteral("no se pudo leer el esquema de la base de datos (%1)").arg(reasonOf(query))));
    return false;
}
