#include "RegionalFormat.h"

#include <QRegularExpression>

#include <cmath>

QString RegionalFormat::shortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString RegionalFormat::longTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the zone ("t", "tt", "ttt", "tttt") with the blanks and brackets around it.
    format.remove(QRegularExpression(QStringLiteral("\\s*[(\\[]?t+[)\\]]?")));
    return format.trimmed();
}

QString RegionalFormat::longTime(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, longTimeFormat(locale));
}

std::optional<QTime> RegionalFormat::parseTime(const QString &text, const QLocale &locale)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const QStringList formats = {
        longTimeFormat(locale),
        locale.timeFormat(QLocale::ShortFormat),
        QStringLiteral("H:mm:ss"),
        QStringLiteral("H:mm"),
    };
    for (const QString &format : formats) {
        const QTime time = locale.toTime(s, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<double> RegionalFormat::parseNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString RegionalFormat::formatNumber(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}
