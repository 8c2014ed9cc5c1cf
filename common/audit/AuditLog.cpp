/*
 * Reads the audit rows of a period through the store, filters them by employee in the row callback
 * and turns their order round for display. The titles, the cells and the CSV all rest on one
 * column order, which has to change in each place together.
 */
#include "AuditLog.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextCollation.h"
#include "text/CsvWriter.h"

#include <algorithm>

namespace {

// The name is decoded as UTF-8 because some fields carry accents, such as "Acción"; a missing
// field gives an empty text.
QString text(const StoredRecord &record, const char *field)
{
    return record.values.value(QString::fromUtf8(field)).toString();
}

} // namespace

std::optional<QList<AuditRecord>> AuditLog::read(Store &store, const QDate &from, const QDate &to,
                                                 const QString &numCon, StoreError *error)
{
    QList<AuditRecord> records;
    const bool read = store.forEachRecordBetween(
        Schema::bitacora(), QStringLiteral("Día"), from.toString(Qt::ISODate), to.toString(Qt::ISODate),
        [&](const StoredRecord &record) {
            // A row without its day was not written by a program of the suite.
            if (record.values.value(QStringLiteral("Día")).isNull())
                return true;
            // Filled by position, so this order must follow the members of AuditRecord; as all of
            // them are strings, the compiler would not notice a swap.
            AuditRecord row{
                text(record, "Momento"),  text(record, "Usuario"),  text(record, "Equipo"),
                text(record, "Programa"), text(record, "Acción"),   text(record, "NumCon"),
                text(record, "Campo"),    text(record, "Anterior"), text(record, "Nuevo")};
            // An empty number keeps the rows of every employee.
            if (!numCon.isEmpty() && TextCollation::compare(row.numCon, numCon) != 0)
                return true;
            records.append(row);
            return true;
        },
        error);
    // On a failure the rows gathered so far are dropped, so an empty list means that nothing
    // matched, not that the read failed.
    if (!read)
        return std::nullopt;
    // Rows are appended in the order they happened.
    std::reverse(records.begin(), records.end());
    return records;
}

QStringList AuditLog::titles()
{
    return {QStringLiteral("Momento"),    QStringLiteral("Usuario"),
            QStringLiteral("Equipo"),     QStringLiteral("Programa"),
            QStringLiteral("Acción"),     QStringLiteral("Número de control"),
            QStringLiteral("Campo"),      QStringLiteral("Texto anterior"),
            QStringLiteral("Texto nuevo")};
}

// Same order as titles(), since toCsv() pairs them by position.
QStringList AuditLog::cells(const AuditRecord &record)
{
    return {record.moment, record.user,  record.host,    record.program, record.action,
            record.numCon, record.field, record.oldText, record.newText};
}

QByteArray AuditLog::toCsv(const QList<AuditRecord> &records, const QLocale &locale)
{
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (const AuditRecord &record : records)
        rows << cells(record);
    return CsvWriter::toBytes(titles(), rows, locale);
}
