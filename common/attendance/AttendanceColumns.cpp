#include "AttendanceColumns.h"

#include "WorkingWeek.h"

namespace {

QString timeOf(const QDateTime &moment, const QString &raw)
{
    return moment.isValid() ? moment.toString(QStringLiteral("HH:mm")) : raw;
}

} // namespace

QStringList AttendanceColumns::titles()
{
    return {QStringLiteral("Número de control"),
            QStringLiteral("Nombre"),
            QStringLiteral("Fecha"),
            QStringLiteral("Día"),
            QStringLiteral("Entrada"),
            QStringLiteral("Salida"),
            QStringLiteral("Horas trabajadas"),
            QStringLiteral("Minutos de retardo"),
            QStringLiteral("Minutos de salida anticipada"),
            QStringLiteral("Minutos extra"),
            QStringLiteral("Observaciones")};
}

QStringList AttendanceColumns::cells(const AttendanceRow &row)
{
    const bool dated = row.date.isValid();
    return {row.controlNumber,
            row.name,
            dated ? row.date.toString(QStringLiteral("yyyy-MM-dd")) : row.rawDate,
            dated ? WorkingWeek::dayName(row.date.dayOfWeek()) : QString(),
            timeOf(row.entry, row.rawEntry),
            timeOf(row.exit, row.rawExit),
            row.workedMinutes ? hours(*row.workedMinutes) : QString(),
            QString::number(row.lateMinutes),
            QString::number(row.earlyMinutes),
            QString::number(row.extraMinutes),
            row.remarks.join(QLatin1String(", "))};
}

QString AttendanceColumns::hours(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
