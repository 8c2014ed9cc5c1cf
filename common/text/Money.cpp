/*
 * Turns typed text into a fixed-point amount and back, and adds and subtracts amounts with
 * overflow checks. Parsing runs once from left to right: sign, whole digits with grouping, then
 * decimals. The digits collect in unsigned magnitudes, and the sign is applied only at the end,
 * after the range check. Text that doesn't fit the format and results out of range both come back
 * as nullopt.
 */
#include "Money.h"

#include <limits>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends a decimal digit to an unsigned magnitude; false on overflow.
bool pushDigit(std::uint64_t &value, int digit)
{
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Tested before multiplying, because the unsigned product would wrap without a sign of it.
    if (value > (max - std::uint64_t(digit)) / 10)
        return false;
    value = value * 10 + std::uint64_t(digit);
    return true;
}

} // namespace

std::optional<Money> Money::fromText(const QString &text, const QLocale &locale)
{
    const QString s = text.trimmed();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();

    qsizetype i = 0;
    bool negative = false;
    auto startsAt = [&](const QString &token) {
        return !token.isEmpty() && QStringView(s).mid(i).startsWith(token);
    };
    // The locale's own sign is tried first, as it may be longer than one character or differ from
    // the plain ASCII sign, which is accepted too.
    if (startsAt(minus) || (i < s.size() && s.at(i) == QLatin1Char('-'))) {
        negative = true;
        i += startsAt(minus) ? minus.size() : 1;
    } else if (startsAt(plus) || (i < s.size() && s.at(i) == QLatin1Char('+'))) {
        i += startsAt(plus) ? plus.size() : 1;
    }

    // Grouping is allowed only where the locale puts it: 1 to 3 digits, then groups
    // of exactly 3. "12.5" in a locale that groups with "." is no money, rather than
    // silently 125.
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    int digitsInGroup = 0;
    int groups = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isAsciiDigit(c)) {
            if (!pushDigit(whole, c.unicode() - '0'))
                return std::nullopt;
            ++wholeDigits;
            ++digitsInGroup;
        } else if (!group.isEmpty() && group != decimal && startsAt(group)) {
            // The first group may have 1 to 3 digits and later ones need 3, so "1,234" passes but
            // "1234,567" fails at the separator.
            if (digitsInGroup == 0 || (groups == 0 ? digitsInGroup > 3 : digitsInGroup != 3))
                return std::nullopt;
            // The loop's own ++i steps over the separator's last character.
            i += group.size() - 1;
            ++groups;
            digitsInGroup = 0;
        } else {
            break;
        }
    }
    // The last group has no separator after it, so its length is checked here: "1,23" fails.
    if (groups > 0 && digitsInGroup != 3)
        return std::nullopt;

    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < s.size() && startsAt(decimal)) {
        i += decimal.size();
        for (; i < s.size() && isAsciiDigit(s.at(i)); ++i) {
            const int digit = s.at(i).unicode() - '0';
            // Only the fifth decimal decides the rounding; later ones are read but change nothing.
            if (fractionDigits < 4)
                fraction = fraction * 10 + std::uint64_t(digit);
            else if (fractionDigits == 4)
                roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    // Text left over fails, and so does a lone sign or separator; "5." and ".5" both pass.
    if (i != s.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    // Scales short fractions to ten-thousandths: "0.5" gives 5, then 5000.
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;

    constexpr std::uint64_t limitPositive = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    constexpr std::uint64_t limitNegative = limitPositive + 1;
    // Keeps the product and sum below within 64 bits. A rounded-up fraction carries into the
    // whole: "1.99995" gives 10000 + 9999 + 1 = 20000 units.
    if (whole > limitNegative / unitsPerWhole)
        return std::nullopt;
    std::uint64_t magnitude = whole * unitsPerWhole + fraction + (roundUp ? 1 : 0);
    if (magnitude > (negative ? limitNegative : limitPositive))
        return std::nullopt;
    // The minimum's magnitude has no positive int64_t to negate, so it is returned directly.
    if (negative)
        return Money(magnitude == limitNegative ? std::numeric_limits<std::int64_t>::min()
                                                : -std::int64_t(magnitude));
    return Money(std::int64_t(magnitude));
}

QString Money::toText(const QLocale &locale) const
{
    const bool negative = m_units < 0;
    // Work on the unsigned magnitude so that the minimum value has a magnitude too.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_units)
                                             : std::uint64_t(m_units);
    const std::uint64_t whole = magnitude / unitsPerWhole;
    std::uint64_t fraction = magnitude % unitsPerWhole;

    QString out;
    if (negative)
        out += locale.negativeSign();
    out += QString::number(whole);
    if (fraction != 0) {
        // Leading zeros must be restored before trailing ones go: 10500 units leave 500, then
        // "0500", then "05", shown as 1.05.
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += locale.decimalPoint() + digits;
    }
    return out;
}

std::optional<Money> Money::plus(Money other) const
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &result))
        return std::nullopt;
    return Money(result);
}

std::optional<Money> Money::minus(Money other) const
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &result))
        return std::nullopt;
    return Money(result);
}
