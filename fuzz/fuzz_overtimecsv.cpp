// The overtime file of tikora-db import-overtime: any bytes give either every row
// or one problem with its line, never a crash; the rows that come out, written
// back as CSV, read as the same rows.
#include "CsvReader.h"
#include "FuzzInput.h"
#include "OvertimeCsv.h"

#include <cmath>

namespace {

// Doubles every inner quote and wraps the field in quotes, so a comma or line break inside it
// stays part of the field: a"b becomes "a""b".
QString quoted(const QString &field)
{
    QString out = field;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Quotes every field, needed or not, so a record holding one empty field is written as "" and not
// as a blank line. Every record, the last included, ends in CR LF.
QByteArray writeCsv(const QList<QStringList> &records)
{
    QString text;
    for (const QStringList &fields : records) {
        QStringList out;
        for (const QString &field : fields)
            out << quoted(field);
        text += out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

void checkCsv(const QByteArray &bytes)
{
    CsvProblem problem;
    const auto records = CsvReader::read(bytes, &problem);
    // A refusal is a valid outcome, but it must carry a line counted from 1 and a reason.
    if (!records) {
        FUZZ_CHECK(problem.line >= 1 && !problem.reason.isEmpty(), QString::fromLatin1(bytes.toHex()));
        return;
    }
    QList<QStringList> fields;
    int line = 0;
    for (const CsvRecord &record : *records) {
        // Starting from 0, this demands a first line of at least 1 and strictly rising numbers
        // after it.
        FUZZ_CHECK(record.line > line && !record.fields.isEmpty(), QString::fromLatin1(bytes.toHex()));
        line = record.line;
        fields << record.fields;
    }
    // Only the fields are compared after the round trip, not the line numbers. The equal size
    // checked first keeps at(i) within both lists.
    const auto again = CsvReader::read(writeCsv(fields), &problem);
    FUZZ_CHECK(again && again->size() == records->size(), QString::fromLatin1(bytes.toHex()));
    for (qsizetype i = 0; i < again->size(); ++i)
        FUZZ_CHECK(again->at(i).fields == fields.at(i), QString::fromLatin1(bytes.toHex()));
}

void checkOvertime(const QByteArray &bytes, const QLocale &regional)
{
    OvertimeProblem problem;
    const auto rows = OvertimeCsv::parse(bytes, regional, &problem);
    if (!rows) {
        FUZZ_CHECK(problem.line >= 1 && !problem.message().isEmpty(), QString::fromLatin1(bytes.toHex()));
        return;
    }
    // Parsed rows hold data only, so the column names go back in as the first record.
    QList<QStringList> records = {OvertimeCsv::columns()};
    for (const OvertimeRow &row : *rows) {
        FUZZ_CHECK(!row.numCon.isEmpty() && std::isfinite(row.totalHrsExtraTrab),
                   QString::fromLatin1(bytes.toHex()));
        // The values follow the C locale while the second parse still gets the regional one, so
        // that form must be readable under every locale picked. The shortest digits that give back
        // the same double, such as 0.1, allow the exact == below.
        records << QStringList{row.numCon, row.semana,
                               QString::number(row.totalHrsExtraTrab, 'f', QLocale::FloatingPointShortest),
                               row.costoHora.toText(QLocale::c()), row.totalPagar.toText(QLocale::c())};
    }
    const auto again = OvertimeCsv::parse(writeCsv(records), regional, &problem);
    FUZZ_CHECK(again, QString::fromLatin1(bytes.toHex()) + QStringLiteral(": ") + problem.message());
    FUZZ_CHECK(again->size() == rows->size(), QString::fromLatin1(bytes.toHex()));
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const OvertimeRow &a = rows->at(i);
        const OvertimeRow &b = again->at(i);
        FUZZ_CHECK(a.numCon == b.numCon && a.semana == b.semana && a.totalHrsExtraTrab == b.totalHrsExtraTrab
                       && a.costoHora == b.costoHora && a.totalPagar == b.totalPagar,
                   QString::fromLatin1(bytes.toHex()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QLocale &regional = pickLocale(input);
    // Both checks get the same bytes, so input refused as overtime still exercises the plain CSV
    // reader.
    const QByteArray bytes = input.rest();
    checkCsv(bytes);
    checkOvertime(bytes, regional);
    return 0;
}
