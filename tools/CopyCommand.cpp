/*
 * Copies the records of the tables in Schema::tables() from one database into an empty one.
 * openEmptyTarget opens or creates the target and reports through created whether this run made
 * it, which decides if a file may be deleted after a failure. run then nests the target's
 * transaction inside the source's, so counting and reading see one state and a failed insert
 * undoes the whole copy.
 */
#include "CopyCommand.h"

#include "Progress.h"
#include "Usage.h"
#include "store/AuditScope.h"
#include "store/DatabaseUrl.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString normalized(const QString &location)
{
    // Relative paths become absolute, so that datos.db and /srv/datos.db compare equal when the
    // command runs in /srv. A server address is no path and stays as given.
    return DatabaseUrl::isServerUrl(location) ? location : QFileInfo(location).absoluteFilePath();
}

// Opens the target, or creates it. Sets created when this run made it.
std::unique_ptr<Store> openEmptyTarget(const QString &location, bool *created, QString *problem)
{
    *created = false;
    StoreError error;
    const bool server = DatabaseUrl::isServerUrl(location);
    if (!server && !QFileInfo::exists(location)) {
        for (const char *suffix : {"-wal", "-shm"}) {
            // Leftover journal files would be replayed into the new file.
            if (QFileInfo::exists(location + QLatin1String(suffix))) {
                *problem = QStringLiteral("%1%2 ya existe").arg(location, QLatin1String(suffix));
                return nullptr;
            }
        }
        auto store = Store::create(location, &error);
        if (!store)
            *problem = error.message();
        *created = store != nullptr;
        return store;
    }
    // Reached for a server or an existing file. Only a server may go on to create; a file that
    // does not open is reported and left alone.
    auto store = Store::open(location, &error);
    if (!store && server) {
        // A server database without our tables yet gets them now; one that cannot
        // be reached fails here again, with the same reason.
        StoreError createError;
        store = Store::create(location, &createError);
        if (!store) {
            *problem = error.reason == createError.reason
                ? error.message()
                : error.message() + QStringLiteral("; ") + createError.message();
            return nullptr;
        }
        *created = true;
        return store;
    }
    if (!store) {
        *problem = error.message();
        return nullptr;
    }
    // The tables are all counted before refusing, so one message names each filled one, as in "12
    // en tbDatos".
    QStringList filled;
    for (const TableDef &table : Schema::tables()) {
        // A negative count is a failed query and not an empty table.
        const qint64 count = store->count(table.name, &error);
        if (count < 0) {
            *problem = error.message();
            return nullptr;
        }
        if (count > 0)
            filled << QStringLiteral("%1 en %2").arg(count).arg(table.name);
    }
    if (!filled.isEmpty()) {
        *problem = QStringLiteral("no está vacía (%1); copy solo escribe en una base de datos vacía")
                       .arg(filled.join(QStringLiteral(", ")));
        return nullptr;
    }
    return store;
}

void removeFile(const QString &path)
{
    // The journal files go too: a leftover -wal or -shm would make openEmptyTarget refuse the same
    // path next time. Removing a file that does not exist does nothing.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

int CopyCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (arguments.size() != 2)
        return Usage::wrongUse(
            io, QStringLiteral("copy necesita el origen y el destino (un archivo o una dirección postgresql://)"));
    const QString from = normalized(arguments.at(0));
    const QString to = normalized(arguments.at(1));
    const QString fromShown = DatabaseUrl::forDisplay(from);
    const QString toShown = DatabaseUrl::forDisplay(to);
    if (from == to)
        return Usage::wrongUse(io, QStringLiteral("el origen y el destino son la misma base de datos"));

    StoreError error;
    const std::unique_ptr<Store> source = Store::open(from, &error);
    if (!source) {
        io.err << "tikora-db: no se pudo abrir el origen " << fromShown << ": " << error.message() << "\n";
        return ExitFailed;
    }
    bool created = false;
    QString problem;
    std::unique_ptr<Store> target = openEmptyTarget(to, &created, &problem);
    if (!target) {
        io.err << "tikora-db: el destino " << toShown << ": " << problem << "\nNo se copió nada.\n";
        return ExitFailed;
    }

    // The target's log gets one row for the whole copy, with where it came from
    // and how many records; the rows of the source's log come along as they were.
    const AuditScope audit(*target, QStringLiteral("copia"), AuditScope::Kind::Summary, fromShown);
    // The source's write lock keeps the programs from changing it half-way, so
    // the copy is one consistent picture; the target's transaction makes it whole.
    QList<QPair<QString, qint64>> copied;
    // Created only once the records are counted, so it stays null when a count fails.
    std::unique_ptr<Progress> progress;
    const bool ok = source->transaction(
        [&](StoreError *sourceError) {
            // Counting inside the transaction keeps the total in step with what is read below.
            qint64 total = 0;
            for (const TableDef &table : Schema::tables()) {
                const qint64 count = source->count(table.name, sourceError);
                if (count < 0)
                    return false;
                total += count;
            }
            progress = std::make_unique<Progress>(io, QStringLiteral("Copiando"), total);
            // Its failure lands in sourceError, the source's transaction passes it on to error,
            // and the one message below covers both sides.
            return target->transaction(
                [&](StoreError *targetError) {
                    for (const TableDef &table : Schema::tables()) {
                        qint64 count = 0;
                        bool inserted = true;
                        const bool read = source->forEachRecord(
                            table.name,
                            [&](const StoredRecord &record) {
                                // A failed insert returns false to stop the reading; inserted
                                // remembers that, so it can be told from a read error after the
                                // loop.
                                inserted = target->insert(table.name, record.values, targetError);
                                count += inserted ? 1 : 0;
                                progress->advance();
                                return inserted;
                            },
                            sourceError);
                        // The read error went to sourceError, but the target's transaction reports
                        // through targetError, so it is copied over before leaving.
                        if (!read) {
                            *targetError = *sourceError;
                            return false;
                        }
                        if (!inserted)
                            return false;
                        copied.append({table.name, count});
                    }
                    return true;
                },
                sourceError);
        },
        &error);
    if (progress)
        progress->finish();
    if (!ok) {
        io.err << "tikora-db: la copia de " << fromShown << " a " << toShown
               << " falló: " << error.message() << "\nNo se copió nada.\n";
        // The target is closed before its files are deleted; an open database could still write to
        // them, and some platforms refuse to delete an open file.
        target.reset();
        // A file that existed before stays, and so does a server database, even if this run added
        // its tables.
        if (created && !DatabaseUrl::isServerUrl(to))
            removeFile(to);
        return ExitFailed;
    }
    io.out << "Copiada la base de datos " << fromShown << " a " << toShown << ":\n";
    for (const auto &table : copied)
        io.out << "  " << table.first << ": " << table.second << " registros\n";
    return ExitOk;
}
