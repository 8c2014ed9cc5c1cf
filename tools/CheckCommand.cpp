/*
 * Compares the database's schema with the expected one, asks the store for its integrity check and
 * prints the findings, or "ok". With --repair it then applies the repairs that some differences
 * carry, checks the schema again and prints what is left. The exit status is ExitOk only when the
 * last check found nothing, so a script can act on it.
 */
#include "CheckCommand.h"

#include "Usage.h"
#include "store/DatabaseFileAccess.h"
#include "store/EmployeeDatabase.h"
#include "store/SchemaCheck.h"
#include "store/Store.h"
#include "store/TextCollation.h"

namespace {

QStringList linesOf(const QList<SchemaDifference> &differences, const QString &integrity)
{
    QStringList lines;
    for (const SchemaDifference &difference : differences)
        lines << difference.text;
    // A good integrity result is the single word ok and adds no line; a report of two lines adds
    // two, after the differences.
    if (integrity != QLatin1String("ok"))
        lines << integrity.split(QLatin1Char('\n'));
    return lines;
}

void printResult(ToolOutput &io, const QStringList &lines)
{
    io.out << (lines.isEmpty() ? QStringLiteral("ok") : lines.join(QLatin1Char('\n'))) << "\n";
}

QList<SchemaDifference> repairable(const QList<SchemaDifference> &differences)
{
    QList<SchemaDifference> found;
    for (const SchemaDifference &difference : differences) {
        // An empty repair marks a difference that can only be reported.
        if (!difference.repair.isEmpty())
            found << difference;
    }
    return found;
}

} // namespace

int CheckCommand::run(const QStringList &arguments, ToolOutput &io)
{
    bool repair = false;
    for (const QString &argument : arguments) {
        // A second --repair is refused like an unknown argument, as repair is already set.
        if (argument != QLatin1String("--repair") || repair)
            return Usage::wrongUse(
                io, QStringLiteral("check solo admite --repair (sobra «%1»)").arg(argument));
        repair = true;
    }

    const QString path = EmployeeDatabase::displayName(); // the file, or the server's address
    StoreError error;
    // The store registers the suite's collation on its connection; without it the
    // text indexes cannot be checked at all.
    const std::unique_ptr<Store> store = EmployeeDatabase::openForCheck(&error);
    if (!store) {
        io.err << "tikora-db: no se pudo abrir " << path << ": " << error.message() << "\n";
        if (!EmployeeDatabase::usesServer())
            io.err << DatabaseFileAccess::openAdvice(path, error.refused) << "\n";
        return ExitFailed;
    }
    // File modes matter only for a database file, so a server gets no such notice.
    if (!EmployeeDatabase::usesServer()) {
        const QString modes = DatabaseFileAccess::modeAdvice(path);
        if (!modes.isEmpty())
            io.err << "tikora-db: aviso: " << modes << "\n";
    }
    const SchemaCheck schema(store->dialect());
    const auto differences = schema.differences(store->connection(), &error);
    const QString integrity = differences ? store->integrityCheck(&error) : QString();
    // Covers both calls above, which share error; the dereference of differences below counts on a
    // failed call having set it.
    if (error.isSet()) {
        io.err << "tikora-db: la comprobación de " << path << " falló: " << error.message() << "\n";
        return ExitFailed;
    }
    const QStringList lines = linesOf(*differences, integrity);
    io.out << path << " (comparación " << TextCollation::name() << "):\n";
    printResult(io, lines);
    const QList<SchemaDifference> repairs = repairable(*differences);
    if (!repair) {
        if (!repairs.isEmpty())
            io.out << "Se pueden reparar " << repairs.size()
                   << " de estas diferencias sin tocar ningún registro: "
                   << "tikora-db check --repair\n";
        // Differences fail the command even when all of them could be repaired.
        return lines.isEmpty() ? ExitOk : ExitFailed;
    }

    if (lines.isEmpty())
        return ExitOk; // nothing to mend
    if (integrity != QLatin1String("ok")) {
        // Writing into a file that SQLite itself finds damaged could spread the damage.
        io.err << "tikora-db: el archivo está dañado; no se reparó nada. Recupérelo de una copia de seguridad.\n";
        return ExitFailed;
    }
    if (repairs.isEmpty()) {
        io.err << "tikora-db: ninguna de estas diferencias tiene una reparación segura; no se cambió nada.\n";
        return ExitFailed;
    }
    QStringList collisions;
    if (!schema.repair(*store, repairs, &collisions, &error)) {
        // A non-empty collisions means that repeated records stand in the way of a unique index;
        // the list names them, so that they can be sorted out first.
        if (!collisions.isEmpty()) {
            io.err << "tikora-db: un índice único no se puede crear mientras haya registros repetidos; "
                      "no se reparó nada.\nRegistros repetidos:\n";
            for (const QString &line : std::as_const(collisions))
                io.err << "  " << line << "\n";
        } else {
            io.err << "tikora-db: la reparación falló y no cambió nada: " << error.message() << "\n";
        }
        return ExitFailed;
    }
    io.out << "Reparado, en una sola transacción:\n";
    for (const SchemaDifference &difference : repairs)
        io.out << "  " << difference.text << "\n";

    const auto after = schema.differences(store->connection(), &error);
    if (!after) {
        io.err << "tikora-db: la comprobación después de reparar falló: " << error.message() << "\n";
        return ExitFailed;
    }
    // integrity is still the ok from before the repair, or the run would have ended above, so only
    // schema differences can appear here. Of five differences with three repaired, two remain and
    // the exit status is ExitFailed.
    const QStringList left = linesOf(*after, integrity);
    io.out << "Después de reparar:\n";
    printResult(io, left);
    return left.isEmpty() ? ExitOk : ExitFailed;
}
