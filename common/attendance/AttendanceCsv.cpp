#include "AttendanceCsv.h"

#include "AttendanceColumns.h"
#include "text/CsvWriter.h"

QByteArray AttendanceCsv::toBytes(const QList<AttendanceRow> &rows, const QLocale &locale)
{
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const AttendanceRow &row : rows)
        cells << AttendanceColumns::cells(row);
    return CsvWriter::toBytes(AttendanceColumns::titles(), cells, locale);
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
