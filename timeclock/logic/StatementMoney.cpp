#include "StatementMoney.h"

#include "text/RegionalFormat.h"

namespace {

constexpr double taxRate = 0.15;

// Applies each step in turn; one figure that is no amount, or one step out of
// range, and there is no result.
class Running
{
public:
    Running(const QString &first, const QLocale &locale)
        : m_locale(locale)
        , m_value(Money::fromText(first, locale))
    {
    }

    void plus(const QString &text) { apply(text, &Money::plus); }
    void minus(const QString &text) { apply(text, &Money::minus); }
    const std::optional<Money> &value() const { return m_value; }

private:
    void apply(const QString &text, std::optional<Money> (Money::*step)(Money) const)
    {
        if (!m_value)
            return;
        const auto operand = Money::fromText(text, m_locale);
        m_value = operand ? ((*m_value).*step)(*operand) : std::nullopt;
    }

    const QLocale m_locale;
    std::optional<Money> m_value;
};

} // namespace

QString StatementMoney::taxText(Money salary, const QLocale &locale)
{
    return RegionalFormat::formatNumber(salary.toDouble() * taxRate, locale);
}

std::optional<StatementMoney::Payroll> StatementMoney::payroll(const PayrollFigures &figures,
                                                               const QLocale &locale)
{
    const auto salary = Money::fromText(figures.salarioSemanal, locale);
    if (!salary)
        return std::nullopt;
    Payroll result;
    result.tax = taxText(*salary, locale);

    Running total(figures.salarioSemanal, locale);
    total.plus(figures.primaVacacional);
    total.plus(figures.horasExtra);
    total.minus(figures.vales);
    total.minus(figures.afore);
    // A tax too small for plain decimals is written with an exponent, which is no
    // amount: then there is no statement rather than a wrong one.
    total.minus(result.tax);
    total.minus(figures.seguroSocial);
    total.minus(figures.fondoAhorros);
    total.minus(figures.servCafeteria);
    if (!total.value())
        return std::nullopt;
    result.total = total.value()->toText(locale);
    return result;
}

std::optional<Money> StatementMoney::sum(const QStringList &figures, const QLocale &locale)
{
    if (figures.isEmpty())
        return Money();
    Running total(figures.first(), locale);
    for (qsizetype i = 1; i < figures.size(); ++i)
        total.plus(figures.at(i));
    return total.value();
}
