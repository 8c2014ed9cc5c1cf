// Money texts in every regional format: a formatted amount parses back to itself,
// and a text reads as exactly the amount it stands for, or as no amount when that
// amount does not fit; sums and differences are exact or reported. A 128-bit
// reckoning is the reference.
#include "FuzzInput.h"
#include "text/Money.h"

#include <limits>

namespace {

using Wide = __int128;

constexpr Wide int64Min = std::numeric_limits<std::int64_t>::min();
constexpr Wide int64Max = std::numeric_limits<std::int64_t>::max();
// Far beyond any amount; digits past it cannot bring a value back into range.
constexpr Wide saturated = Wide(1) << 120;

QString describe(const QString &text, const QLocale &locale)
{
    return locale.name() + QStringLiteral(" «") + text + QStringLiteral("»");
}

// The amount in ten-thousandths that whole and fraction digits stand for, rounded
// half away from zero past the fourth decimal place.
Wide reference(bool negative, const QString &whole, const QString &fraction)
{
    Wide value = 0;
    for (const QChar c : whole)
        value = std::min(saturated, value * 10 + (c.unicode() - '0'));
    for (int i = 0; i < 4; ++i)
        value = std::min(saturated,
                         value * 10 + (i < fraction.size() ? fraction.at(i).unicode() - '0' : 0));
    if (fraction.size() > 4 && fraction.at(4).unicode() >= '5')
        value += 1;
    return negative ? -value : value;
}

void checkFormatted(std::int64_t units, const QLocale &locale)
{
    const Money money = Money::fromUnits(units);
    const QString text = money.toText(locale);
    const auto back = Money::fromText(text, locale);
    FUZZ_CHECK(back && *back == money, describe(text, locale) + QStringLiteral(" from %1").arg(units));
}

// Builds a well-formed text in the locale's own signs and separators and checks
// that it reads as the reference amount, or is refused exactly when that is out of range.
void checkBuilt(FuzzInput &input, const QLocale &locale)
{
    const std::uint8_t shape = input.byte();
    const bool negative = shape & 1;
    const bool explicitPlus = !negative && (shape & 2);
    const bool grouped = shape & 4;
    const bool withDecimal = shape & 8;
    const bool blanks = shape & 16;
    QString whole;
    for (int n = input.byte() % 32; n > 0; --n)
        whole += QChar(u'0' + input.byte() % 10);
    QString fraction;
    if (withDecimal) {
        for (int n = input.byte() % 10; n > 0; --n)
            fraction += QChar(u'0' + input.byte() % 10);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return;

    QString text;
    if (blanks)
        text += QStringLiteral("  ");
    if (negative)
        text += locale.negativeSign();
    else if (explicitPlus)
        text += locale.positiveSign();
    if (grouped && locale.groupSeparator() != locale.decimalPoint()) {
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                text += locale.groupSeparator();
            text += whole.at(i);
        }
    } else {
        text += whole;
    }
    if (withDecimal)
        text += locale.decimalPoint() + fraction;
    if (blanks)
        text += QStringLiteral(" ");

    const Wide expected = reference(negative, whole, fraction);
    const auto money = Money::fromText(text, locale);
    if (expected < int64Min || expected > int64Max) {
        FUZZ_CHECK(!money,
                   describe(text, locale)
                       + QStringLiteral(" out of range, read as %1").arg(money->units()));
    } else {
        FUZZ_CHECK(money && Wide(money->units()) == expected, describe(text, locale));
        checkFormatted(money->units(), locale);
    }
}

// Any text: when it is money at all, it is the amount its digits say, and its
// formatted text reads back as the same amount.
void checkAnyText(const QString &text, const QLocale &locale)
{
    const auto money = Money::fromText(text, locale);
    if (!money)
        return;
    const QString s = text.trimmed();
    const bool negative = s.startsWith(QLatin1Char('-'))
        || (!locale.negativeSign().isEmpty() && s.startsWith(locale.negativeSign()));
    const qsizetype decimalAt = s.indexOf(locale.decimalPoint());
    auto digitsOf = [](QStringView part) {
        QString digits;
        for (const QChar c : part) {
            if (c >= u'0' && c <= u'9')
                digits += c;
        }
        return digits;
    };
    const QStringView view(s);
    const QString whole = digitsOf(decimalAt < 0 ? view : view.left(decimalAt));
    const QString fraction = decimalAt < 0 ? QString() : digitsOf(view.mid(decimalAt));
    FUZZ_CHECK(Wide(money->units()) == reference(negative, whole, fraction), describe(text, locale));
    checkFormatted(money->units(), locale);
}

void checkArithmetic(std::int64_t a, std::int64_t b)
{
    const Money x = Money::fromUnits(a);
    const Money y = Money::fromUnits(b);
    const Wide sum = Wide(a) + Wide(b);
    const Wide difference = Wide(a) - Wide(b);
    const auto plus = x.plus(y);
    const auto minus = x.minus(y);
    const QString detail = QStringLiteral("%1, %2").arg(a).arg(b);
    FUZZ_CHECK((sum >= int64Min && sum <= int64Max) ? plus && Wide(plus->units()) == sum : !plus, detail);
    FUZZ_CHECK((difference >= int64Min && difference <= int64Max) ? minus && Wide(minus->units()) == difference
                                                                  : !minus,
               detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QLocale &locale = pickLocale(input);
    const auto a = std::int64_t(input.integer());
    const auto b = std::int64_t(input.integer());
    checkFormatted(a, locale);
    checkArithmetic(a, b);
    checkBuilt(input, locale);
    checkAnyText(QString::fromUtf8(input.rest()), locale);
    return 0;
}
