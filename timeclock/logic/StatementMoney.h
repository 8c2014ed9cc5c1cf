#pragma once

#include "text/Money.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The figures the statement windows compute, from the texts their fields show,
// read with the user's regional rules. Nothing comes back when a text is not an
// amount or a step leaves the range of Money, so that no window shows or stores
// a figure it could not compute.
class StatementMoney
{
public:
    struct PayrollFigures
    {
        QString salarioSemanal;
        QString primaVacacional;
        QString horasExtra;
        QString vales;
        QString afore;
        QString seguroSocial;
        QString fondoAhorros;
        QString servCafeteria;
    };

    struct Payroll
    {
        QString tax;
        QString total;
    };

    // 15 % of the salary as a double, not rounded to cents: at most 15 significant
    // digits, the regional decimal separator, no grouping.
    static QString taxText(Money salary, const QLocale &locale = QLocale::system());

    // The tax, and the total to pay with the tax read back from its text:
    // salary + bonus + overtime - vouchers - retirement - tax - social security
    // - savings - cafeteria, left to right.
    static std::optional<Payroll> payroll(const PayrollFigures &figures,
                                          const QLocale &locale = QLocale::system());

    // The figures added left to right.
    static std::optional<Money> sum(const QStringList &figures, const QLocale &locale = QLocale::system());
};
