/*
 * Imports overtime rows from a CSV file into the employee database. The whole file is read and
 * parsed before the database is opened, so a bad row ends the run early. A first pass over the
 * parsed rows warns about control numbers that no employee has, without stopping; a second pass
 * inserts the rows in one transaction.
 */
#include "ImportOvertimeCommand.h"

#include "OvertimeCsv.h"
#include "Progress.h"
#include "Usage.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Money goes in as its whole number of units, cast to qint64 so that the QVariant has the same
// type whatever units() returns.
QHash<QString, QVariant> storedRow(const OvertimeRow &row)
{
    return {
        {QStringLiteral("NumCon"), row.numCon},
        {QStringLiteral("Semana"), row.semana},
        {QStringLiteral("TotalHrsExtraTrab"), row.totalHrsExtraTrab},
        {QStringLiteral("CostoHora"), qint64(row.costoHora.units())},
        {QStringLiteral("TotalPagar"), qint64(row.totalPagar.units())},
    };
}

} // namespace

int ImportOvertimeCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (arguments.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("import-overtime necesita el archivo CSV"));
    if (arguments.size() > 1)
        return Usage::wrongUse(
            io, QStringLiteral("import-overtime lleva un solo archivo (sobra «%1»)").arg(arguments.at(1)));

    const QString fileName = arguments.first();
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) {
        io.err << "tikora-db: «" << fileName << "» no existe o no es un archivo.\n";
        return ExitFailed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "tikora-db: no se pudo leer «" << fileName << "»: " << file.errorString() << "\n";
        return ExitFailed;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives back what it got even when reading breaks off, so without this check a cut
    // file could be imported as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        io.err << "tikora-db: no se pudo leer «" << fileName << "»: " << file.errorString() << "\n";
        return ExitFailed;
    }

    OvertimeProblem problem;
    // The system locale lets hours and amounts use its own decimal sign, such as 62,5 where that
    // is a comma.
    const auto rows = OvertimeCsv::parse(bytes, QLocale::system(), &problem);
    if (!rows) {
        io.err << "tikora-db: " << fileName << ", " << problem.message() << ".\n"
               << "No se importó ninguna fila.\n";
        return ExitFailed;
    }

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }

    // Rows of an unknown control number are stored all the same (nothing checks
    // them against tbDatos), but the windows will never show them: say so, for the
    // first few numbers, and count the rest, which a wrong file can hold by the
    // hundred thousand.
    constexpr int warnedNumbers = 10;
    QSet<QString> checked;
    qint64 unknownRows = 0;
    QSet<QString> unknownNumbers;
    {
        // The block limits this object's life to the check, so it is gone before the closing
        // warning and the second Progress.
        Progress progress(io, QStringLiteral("Comprobando los números de control"), rows->size());
        for (const OvertimeRow &row : *rows) {
            progress.advance();
            // Case is folded, so e001 and E001 share one lookup and one warning.
            const QString key = row.numCon.toCaseFolded();
            // Counts the repeats of an unknown number; its first row is counted below. Three rows
            // of one such number give 1 + 1 + 1 = 3 with a single lookup.
            if (unknownNumbers.contains(key))
                ++unknownRows;
            if (checked.contains(key))
                continue;
            checked.insert(key);
            const auto found =
                store->findFirst(Schema::datos(), QStringLiteral("NumCon"), row.numCon, &error);
            // A failed lookup is passed over like a known number, since this pass only warns.
            if (!found || found->isValid())
                continue;
            unknownNumbers.insert(key);
            ++unknownRows;
            if (unknownNumbers.size() > warnedNumbers)
                continue;
            progress.clear();
            io.err << "Aviso: línea " << row.line
                   << ": ningún empleado tiene el número de control «" << row.numCon << "».\n";
        }
    }
    if (unknownNumbers.size() > warnedNumbers) {
        // With 13 unknown numbers, 10 were named above and more is 3; unknownRows still covers the
        // rows of all 13.
        const qsizetype more = unknownNumbers.size() - warnedNumbers;
        io.err << (more == 1
                       ? QStringLiteral("Aviso: otro número de control tampoco es de ningún empleado.")
                       : QStringLiteral("Aviso: otros %1 números de control tampoco son de ningún empleado.")
                             .arg(more))
               << " En total, " << unknownRows << " filas son de números que ningún empleado tiene.\n";
    }

    // A failed lookup above may have left its error here, and it must not be mistaken for the
    // transaction's.
    error.clear();
    Progress progress(io, QStringLiteral("Importando"), rows->size());
    const bool stored = store->transaction(
        [&](StoreError *err) {
            for (const OvertimeRow &row : *rows) {
                if (!store->insert(Schema::horasExtras(), storedRow(row), err))
                    return false;
                progress.advance();
            }
            return true;
        },
        &error);
    progress.finish();
    if (!stored) {
        io.err << "tikora-db: no se importó ninguna fila: " << error.message() << "\n";
        return ExitFailed;
    }
    io.out << "Se importaron " << rows->size() << " filas a " << Schema::horasExtras() << ".\n";
    return ExitOk;
}
