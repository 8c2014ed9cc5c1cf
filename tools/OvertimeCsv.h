#pragma once

#include "text/Money.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// One week of overtime figures for tbHorasExtras/Sanciones.
struct OvertimeRow
{
    int line = 0;
    QString numCon;
    QString semana;
    double totalHrsExtraTrab = 0;
    Money costoHora;
    Money totalPagar;
};

struct OvertimeProblem
{
    int line = 0;
    QString column; // empty when the whole line is at fault
    QString reason;

    QString message() const;
};

// The overtime file: UTF-8 CSV (see CsvReader) whose first line names the columns
// NumCon, Semana, TotalHrsExtraTrab, CostoHora and TotalPagar, in any order.
// TotalHrsExtraTrab is a number, CostoHora and TotalPagar are amounts: digits with
// an optional sign and either '.' or the regional decimal separator, no digit
// grouping (a ',' decimal needs quotes). NumCon must not be empty; Semana is text.
class OvertimeCsv
{
public:
    static QStringList columns();
    // Every row, or the first problem; nothing partial.
    static std::optional<QList<OvertimeRow>> parse(const QByteArray &bytes, const QLocale &regional,
                                                   OvertimeProblem *problem);

    // The decimal text with '.' that a figure of the file stands for, or nothing.
    static std::optional<QString> plainDecimal(const QString &text, const QLocale &regional);
};
