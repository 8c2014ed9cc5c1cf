/*
 * Lists the entries of the clock journal, one tab-separated line each, and ends with their totals.
 * With --retry it first forwards what waits and then reads the entries, so the list shows what is
 * left after the attempt. Each entry falls under one heading: refused, waiting for the configured
 * server, or meant for another server. Without --retry, waiting entries do not make the command
 * fail.
 */
#include "PendingCommand.h"

#include "Usage.h"
#include "journal/ClockFile.h"
#include "journal/ClockJournal.h"
#include "store/DatabaseUrl.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

#include <QFileInfo>

namespace {

QString line(const JournalEntry &entry, const QString &server)
{
    const ClockRegistration &r = entry.registration;
    QString state = entry.isRefused() ? QStringLiteral("rechazada: ") + entry.refusal
                                      : QStringLiteral("espera");
    // A refusal goes first: a refused entry reads as refused whatever server it was for, as in the
    // totals of run().
    if (!entry.isRefused() && entry.server != server)
        state = QStringLiteral("espera a otro servidor; a este no se envía");
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
        .arg(r.momento, r.entry ? QStringLiteral("entrada") : QStringLiteral("salida"), r.numCon,
             DatabaseUrl::forDisplay(entry.server), state, r.identifier);
}

} // namespace

int PendingCommand::run(const QStringList &arguments, ToolOutput &io)
{
    const bool retry = arguments == QStringList{QStringLiteral("--retry")};
    if (!arguments.isEmpty() && !retry)
        return Usage::wrongUse(io, QStringLiteral("pending solo admite --retry"));
    const QString path = ClockFile::defaultPath();
    // The server the settings name now; the file has no journal at all.
    QString addressRefused;
    const QString server = ClockJournal::configuredServer(&addressRefused);
    // With no file the answer is that nothing waits, even with --retry and no server configured,
    // and no journal or database is opened.
    if (!QFileInfo::exists(path)) {
        io.out << "Ninguna registración espera en este equipo.\n";
        return ExitOk;
    }
    StoreError error;
    auto journal = ClockJournal::open(
        path, server, [](StoreError *err) { return EmployeeDatabase::open(err); }, &error);
    if (!journal) {
        io.err << "tikora-db: " << error.message() << "\n";
        return ExitFailed;
    }
    if (retry) {
        // An empty server has two reasons: an address that was refused, which brings its own text,
        // or no url key in the settings.
        if (server.isEmpty()) {
            io.err << "tikora-db: "
                   << (addressRefused.isEmpty() ? QStringLiteral("sin la clave url del grupo [database] no hay servidor al "
                                                                 "que enviar")
                                                : addressRefused)
                   << "; no se envió nada.\n";
            return ExitFailed;
        }
        const JournalForwarder::Outcome outcome = journal->forwarder().forwardNow();
        io.out << QStringLiteral("Enviadas: %1; ya estaban en el servidor: %2; rechazadas: %3.\n")
                      .arg(outcome.stored)
                      .arg(outcome.alreadyThere)
                      .arg(outcome.refused);
        // A failure here does not end the command: the list still follows, and the exit code
        // depends on what is left waiting.
        if (!outcome.failure.isEmpty())
            io.err << "tikora-db: no se pudo enviar todo: " << outcome.failure << "\n";
    }
    const auto entries = journal->journal().entries(&error);
    if (!entries) {
        io.err << "tikora-db: " << error.message() << "\n";
        return ExitFailed;
    }
    qint64 waiting = 0;
    qint64 refused = 0;
    for (const JournalEntry &entry : *entries) {
        io.out << line(entry, server);
        if (entry.isRefused())
            ++refused;
        else if (entry.server == server)
            ++waiting;
    }
    // The rest after the other two counts: of 5 entries with 2 waiting and 1 refused, 2 are for
    // another server.
    const qint64 elsewhere = entries->size() - waiting - refused;
    io.out << QStringLiteral("Esperan: %1; rechazadas: %2; para otro servidor: %3.\n")
                  .arg(waiting)
                  .arg(refused)
                  .arg(elsewhere);
    // A script that retries learns whether anything for its server is still waiting.
    return retry && waiting > 0 ? ExitFailed : ExitOk;
}
