#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "store/Store.h"

// Every stored value of a table, in rowid order: two snapshots are equal only
// when not one value was written in between.
inline QStringList tableSnapshot(Store &store, const QString &table)
{
    QStringList rows;
    QSqlQuery query(store.connection());
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (!query.exec(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(quoted)))
        return {QStringLiteral("query failed")};
    while (query.next()) {
        QStringList values;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            values << record.fieldName(i) + QLatin1Char('=')
                    + (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
