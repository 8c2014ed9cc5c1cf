#include "AttendanceCsv.h"

#include "AttendanceColumns.h"
#include "text/CsvWriter.h"

QByteArray AttendanceCsv::toBytes(const QList<AttendanceRow> &rows, const QLocale &locale)
{
    // Line by line onto one text: a month of a thousand employees is tens of
    // thousands of rows, and a list of all their cells first would hold them twice.
    const QChar separator = CsvWriter::separator(locale);
    QString text;
    CsvWriter::appendLine(text, AttendanceColumns::titles(), separator);
    for (const AttendanceRow &row : rows)
        CsvWriter::appendLine(text, AttendanceColumns::cells(row), separator);
    return CsvWriter::encoded(text);
}

bool AttendanceCsv::write(const QString &fileName, const QList<AttendanceRow> &rows,
                          const QLocale &locale, QString *problem)
{
    QString reason;
    if (!CsvWriter::write(fileName, toBytes(rows, locale), &reason)) {
        *problem = QStringLiteral("No se pudo guardar el reporte en %1: %2").arg(fileName, reason);
        return false;
    }
    return true;
}
