/*
 * Tries the readings of a time from the strictest to the loosest, and the first valid one wins.
 */
#include "ScheduleTime.h"

#include "text/RegionalFormat.h"

#include <QDateTime>

std::optional<QTime> ScheduleTime::read(const QString &text, const QLocale &locale)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = QTime::fromString(s, format);
        if (time.isValid())
            return time;
    }
    // A full moment counts only by its time of day: 2024-03-05T08:30:00 gives 08:30, with any
    // offset ignored.
    const QDateTime moment = QDateTime::fromString(s, Qt::ISODate);
    if (moment.isValid())
        return moment.time();
    return RegionalFormat::parseTime(s, locale);
}
