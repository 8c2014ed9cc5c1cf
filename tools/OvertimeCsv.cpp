/*
 * Turns the bytes of an overtime CSV file into typed rows, or into one problem that gives the line
 * and, where one is to blame, the column. CsvReader splits the records, readHeader maps column
 * names to positions, and parse checks each later record through that map. The first problem ends
 * the parse, so a caller gets the whole file or nothing. Callers must pass a valid problem
 * pointer, since it is written on failure.
 */
#include "OvertimeCsv.h"

#include "CsvReader.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString numConColumn = QStringLiteral("NumCon");
const QString semanaColumn = QStringLiteral("Semana");
const QString horasColumn = QStringLiteral("TotalHrsExtraTrab");
const QString costoColumn = QStringLiteral("CostoHora");
const QString totalColumn = QStringLiteral("TotalPagar");

// Where each column sits in a record, from the header line.
std::optional<QHash<QString, int>> readHeader(const CsvRecord &header, OvertimeProblem *problem)
{
    const QStringList expected = OvertimeCsv::columns();
    QHash<QString, int> positions;
    for (int i = 0; i < header.fields.size(); ++i) {
        // CsvReader keeps blanks as part of a field, so a heading like « Semana » is trimmed
        // before it is compared; its case must match.
        const QString name = header.fields.at(i).trimmed();
        if (!expected.contains(name)) {
            *problem = {header.line, name,
                        QStringLiteral("columna desconocida; las columnas son %1")
                            .arg(expected.join(QStringLiteral(", ")))};
            return std::nullopt;
        }
        if (positions.contains(name)) {
            *problem = {header.line, name, QStringLiteral("la columna está repetida")};
            return std::nullopt;
        }
        positions.insert(name, i);
    }
    // Unknown and repeated names are refused above, so passing this loop means that the header has
    // exactly the expected columns, in any order.
    for (const QString &name : expected) {
        if (!positions.contains(name)) {
            *problem = {header.line, name, QStringLiteral("falta esta columna en la primera línea")};
            return std::nullopt;
        }
    }
    return positions;
}

} // namespace

QString OvertimeProblem::message() const
{
    if (column.isEmpty())
        return QStringLiteral("línea %1: %2").arg(line).arg(reason);
    return QStringLiteral("línea %1, columna «%2»: %3").arg(line).arg(column, reason);
}

QStringList OvertimeCsv::columns()
{
    return {numConColumn, semanaColumn, horasColumn, costoColumn, totalColumn};
}

std::optional<QString> OvertimeCsv::plainDecimal(const QString &text, const QLocale &regional)
{
    static const QRegularExpression dotted(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (dotted.match(trimmed).hasMatch())
        return trimmed;
    const QString separator = regional.decimalPoint();
    if (separator == QLatin1String("."))
        return std::nullopt;
    const QRegularExpression local(
        QStringLiteral("^[+-]?[0-9]+(%1[0-9]+)?$").arg(QRegularExpression::escape(separator)));
    if (!local.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern lets the separator occur at most once, so 62,5 becomes 62.5 and nothing else
    // changes.
    QString plain = trimmed;
    plain.replace(separator, QStringLiteral("."));
    return plain;
}

std::optional<QList<OvertimeRow>> OvertimeCsv::parse(const QByteArray &bytes, const QLocale &regional,
                                                     OvertimeProblem *problem)
{
    CsvProblem csvProblem;
    const auto records = CsvReader::read(bytes, &csvProblem);
    if (!records) {
        *problem = {csvProblem.line, QString(), csvProblem.reason};
        return std::nullopt;
    }
    // Empty lines leave no record, so a file made only of them also ends here.
    if (records->isEmpty()) {
        *problem = {1, QString(),
                    QStringLiteral("el archivo está vacío; la primera línea debe nombrar las columnas %1")
                        .arg(columns().join(QStringLiteral(", ")))};
        return std::nullopt;
    }
    const auto positions = readHeader(records->first(), problem);
    if (!positions)
        return std::nullopt;
    const int width = int(records->first().fields.size());

    QList<OvertimeRow> rows;
    // Record 0 is the header; a file with nothing else gives an empty list, not a problem.
    for (qsizetype r = 1; r < records->size(); ++r) {
        const CsvRecord &record = records->at(r);
        // The positions come from the header, so in a shorter record field() could read past the
        // end.
        if (record.fields.size() != width) {
            *problem = {
                record.line, QString(),
                QStringLiteral("tiene %1 campos y se esperan %2").arg(record.fields.size()).arg(width)};
            return std::nullopt;
        }
        const auto field = [&](const QString &column) {
            return record.fields.at(positions->value(column));
        };
        OvertimeRow row;
        row.line = record.line;
        row.numCon = field(numConColumn);
        row.semana = field(semanaColumn);
        if (row.numCon.isEmpty()) {
            *problem = {record.line, numConColumn, QStringLiteral("el número de control está vacío")};
            return std::nullopt;
        }
        const auto hours = plainDecimal(field(horasColumn), regional);
        bool ok = false;
        // ok stays false when there is no decimal text, so the test below covers a refused text as
        // well as a failed conversion; isfinite keeps an infinity out of the row.
        row.totalHrsExtraTrab = hours ? QLocale::c().toDouble(*hours, &ok) : 0.0;
        if (!ok || !std::isfinite(row.totalHrsExtraTrab)) {
            *problem = {record.line, horasColumn,
                        QStringLiteral("«%1» no es un número").arg(field(horasColumn))};
            return std::nullopt;
        }
        for (const QString &column : {costoColumn, totalColumn}) {
            const auto decimal = plainDecimal(field(column), regional);
            const auto money = decimal ? Money::fromText(*decimal, QLocale::c()) : std::nullopt;
            if (!money) {
                // A text that plainDecimal accepts but Money does not is a number out of range;
                // one that plainDecimal refuses is no amount at all.
                const QString reason = decimal
                    ? QStringLiteral("«%1» está fuera del rango de las cantidades")
                    : QStringLiteral("«%1» no es una cantidad");
                *problem = {record.line, column, reason.arg(field(column))};
                return std::nullopt;
            }
            (column == costoColumn ? row.costoHora : row.totalPagar) = *money;
        }
        rows << row;
    }
    return rows;
}
