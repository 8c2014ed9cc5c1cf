/*
 * Turns a row into the texts of the report. titles and cells are matched by position alone, so a
 * column added, moved or removed in one needs the same change in the other. Dates, times and hours
 * are written digit by digit through twoDigits.
 */
#include "AttendanceColumns.h"

#include "WorkingWeek.h"

namespace {

// Written out by hand: the locale's format machinery took a third of a long
// report's CSV for these two columns alone.
void twoDigits(QChar *out, int value)
{
    // value must lie from 0 to 99, as a single character holds the tens.
    out[0] = QLatin1Char(char('0' + value / 10));
    out[1] = QLatin1Char(char('0' + value % 10));
}

QString timeOf(const QDateTime &moment, const QString &raw)
{
    if (!moment.isValid())
        return raw;
    const QTime time = moment.time();
    // Filled with colons, of which the one at index 2 is left once the digits are in: 8 and 5 give
    // 08:05.
    QString text(5, QLatin1Char(':'));
    twoDigits(text.data(), time.hour());
    twoDigits(text.data() + 3, time.minute());
    return text;
}

QString dateOf(const QDate &date)
{
    const int year = date.year();
    // The digits below have room for a year of exactly four.
    if (year < 1000 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // For 9 March 2024, 20, 24, 03 and 09 go to 0, 2, 5 and 8, leaving dashes at 4 and 7.
    QString text(10, QLatin1Char('-'));
    twoDigits(text.data(), year / 100);
    twoDigits(text.data() + 2, year % 100);
    twoDigits(text.data() + 5, date.month());
    twoDigits(text.data() + 8, date.day());
    return text;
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
            dated ? dateOf(row.date) : row.rawDate,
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
    if (minutes >= 0) {
        // The zeros only hold the place: 125 minutes give 2:00, then 2:05.
        QString text = QString::number(minutes / 60) + QStringLiteral(":00");
        twoDigits(text.data() + text.size() - 2, int(minutes % 60));
        return text;
    }
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
