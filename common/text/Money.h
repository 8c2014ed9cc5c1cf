#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// Fixed-point currency: a signed 64-bit count of ten-thousandths. Sums and
// differences are exact; a result outside the range is reported, never wrapped.
class Money
{
public:
    static constexpr std::int64_t unitsPerWhole = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }

    // A decimal number in the locale's format: optional sign, digits with the
    // locale's grouping, the locale's decimal separator. Digits past the fourth
    // decimal place are rounded off, half away from zero. Blanks around the
    // number are allowed; anything else, the empty text included, is no money.
    static std::optional<Money> fromText(const QString &text, const QLocale &locale = QLocale::system());

    // The shortest decimal form: no grouping, no currency symbol, no trailing zeros.
    QString toText(const QLocale &locale = QLocale::system()) const;

    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(unitsPerWhole); }

    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t units)
        : m_units(units)
    {
    }
    std::int64_t m_units = 0;
};
