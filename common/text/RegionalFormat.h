#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// The system's regional date, time and number formats, as the windows show and
// read them. The "long time" form is hours, minutes and seconds without a time
// zone; Qt's own long format adds the zone, which no clock on screen shows.
class RegionalFormat
{
public:
    static QString shortDate(const QDate &date, const QLocale &locale = QLocale::system());
    static QString longTime(const QTime &time, const QLocale &locale = QLocale::system());
    static QString longTimeFormat(const QLocale &locale = QLocale::system());

    // A time of day typed as the locale writes it, long or short, or as 24-hour
    // "H:mm[:ss]". Blanks around it are allowed.
    static std::optional<QTime> parseTime(const QString &text, const QLocale &locale = QLocale::system());
    // A number in the locale's format (grouping allowed), or nothing.
    static std::optional<double> parseNumber(const QString &text,
                                             const QLocale &locale = QLocale::system());
    // At most 15 significant digits, the locale's decimal separator, no grouping.
    static QString formatNumber(double value, const QLocale &locale = QLocale::system());
};
