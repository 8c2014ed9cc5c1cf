#include "RegionalFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Qt writes direction marks into the signs of some locales and cannot read all of
// them back; they are invisible, and no part of a number.
QString withoutDirectionMarks(QString text)
{
    for (const char16_t mark : {u'\u200E', u'\u200F', u'\u061C'})
        text.remove(QChar(mark));
    return text;
}

} // namespace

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
    const double value = locale.toDouble(withoutDirectionMarks(text.trimmed()), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString RegionalFormat::formatNumber(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString shown = plain.toString(value, 'g', 15);
    const auto back = parseNumber(shown, locale);
    if (!std::isfinite(value) || (back && plain.toString(*back, 'g', 15) == shown))
        return shown;
    // Some locales write an exponent ("×10^") that their own reading does not take.
    // What a field shows must read back, so the number is shown in plain digits.
    const int magnitude = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    QString digits = plain.toString(value, 'f', std::clamp(14 - magnitude, 0, 400));
    if (digits.contains(plain.decimalPoint())) {
        while (digits.endsWith(plain.zeroDigit()))
            digits.chop(plain.zeroDigit().size());
        if (digits.endsWith(plain.decimalPoint()))
            digits.chop(plain.decimalPoint().size());
    }
    return digits;
}
