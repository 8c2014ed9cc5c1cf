// Forwarding a long outage's journal against the same number of plain
// registrations on the same PostgreSQL server: each of both is one transaction
// with the same values, so what the figure shows is what forwarding adds (the
// identifier's look-up, reading the journal, marking it).
// Usage: bench_forwarding --socket DIR --output FILE [--quick]
#include "TestEnvironment.h"

#include "journal/ClockJournal.h"
#include "platform/Clock.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>

#include <cstdio>

namespace {

// Dropped and created anew by each run, so it must never name a database whose contents matter.
const QString database = QStringLiteral("tikora_bench_forwarding");

QString urlFor(const QString &socket)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("host"), socket);
    query.addQueryItem(QStringLiteral("user"), QStringLiteral("postgres"));
    // Both values go into one arg() call, which replaces them in a single pass, so a sequence such
    // as %20 in the encoded socket path is not taken for a place marker.
    return QStringLiteral("postgresql:///%1?%2").arg(database, query.toString(QUrl::FullyEncoded));
}

// Connects to the postgres database, because PostgreSQL cannot drop the database a session is
// connected to. False when the connection or the statement fails.
bool adminExec(const QString &socket, const QString &sql)
{
    // Declared outside the block, whose end destroys the query and the connection handle:
    // removeDatabase needs both gone, or Qt warns that the connection is still in use.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(socket);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok)
                std::fprintf(stderr, "bench_forwarding: %s\n", qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return ok;
}

// Distinct employees on one day: nothing is refused by the one-a-day rule.
ClockRegistration registrationOf(int i)
{
    // Ten milliseconds apart, the last of 10000 falls at 07:01:39.990, so the whole run stays
    // within one day. For i = 42 the employee is E000042.
    const QDateTime moment(QDate(2026, 12, 24), QTime(7, 0).addMSecs(i * 10));
    return ClockRegistration::make(true, QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')),
                                   QStringLiteral("24/12/26"), moment.time().toString(), moment);
}

// Both measurements store the same employees on the same day, so each must start from an empty
// table.
bool emptyTables(Store &store)
{
    QSqlQuery query(store.connection());
    return query.exec(QStringLiteral("TRUNCATE \"tbRegistroEntradas\""));
}

} // namespace

// Exits with 2 when an option is missing and 1 when a step fails, before any figures are written.
// Only the inserts and the forwarding run under the timer; emptying the table and filling the
// journal stay outside it.
int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    QCoreApplication app(argc, argv);
    QString socket;
    QString output;
    bool quick = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option given last, without its value, is passed over and ends in the usage message
        // below.
        if (args.at(i) == QLatin1String("--socket") && i + 1 < args.size())
            socket = args.at(++i);
        else if (args.at(i) == QLatin1String("--output") && i + 1 < args.size())
            output = args.at(++i);
        else if (args.at(i) == QLatin1String("--quick"))
            quick = true;
    }
    if (socket.isEmpty() || output.isEmpty()) {
        std::fprintf(stderr, "usage: bench_forwarding --socket DIR --output FILE [--quick]\n");
        return 2;
    }
    const int count = quick ? 1000 : 10000;
    // A run that ended early leaves its database behind, and CREATE DATABASE would then fail.
    if (!adminExec(socket, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))
        || !adminExec(socket, QStringLiteral("CREATE DATABASE %1").arg(database)))
        return 1;
    const QString url = urlFor(socket);
    StoreError error;
    auto store = Store::create(url, &error);
    if (!store) {
        std::fprintf(stderr, "bench_forwarding: %s\n", qPrintable(error.message()));
        return 1;
    }
    // Made once, ahead of the timers, so that both sides send the same values and neither pays for
    // building them.
    QList<ClockRegistration> registrations;
    for (int i = 0; i < count; ++i)
        registrations << registrationOf(i);

    // Two rounds each, taking turns, and the faster of each: the disk's pace
    // drifts with the rest of the machine.
    qint64 insertBest = -1;
    // -1 stands for not measured yet; the first round's time replaces it as it is.
    qint64 forwardBest = -1;
    const QString journalPath = TestEnvironment::root() + QStringLiteral("/Reloj.sqlite");
    for (int round = 0; round < 2; ++round) {
        if (!emptyTables(*store))
            return 1;
        QElapsedTimer timer;
        timer.start();
        for (const ClockRegistration &r : registrations) {
            if (!store->insert(r.table(), r.serverValues(), &error)) {
                std::fprintf(stderr, "bench_forwarding: %s\n", qPrintable(error.message()));
                return 1;
            }
        }
        const qint64 inserted = timer.nsecsElapsed();
        insertBest = insertBest < 0 ? inserted : std::min(insertBest, inserted);

        if (!emptyTables(*store))
            return 1;
        // The second round needs an empty journal too. SQLite's companion files go with the main
        // one, since they belong to the database being removed.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(journalPath + suffix);
        // The lambda holds url by reference, so url must outlive the journal; it does, being
        // declared outside the loop.
        auto journal = ClockJournal::open(
            journalPath, url, [&url](StoreError *err) { return Store::open(url, err); }, &error);
        if (!journal) {
            std::fprintf(stderr, "bench_forwarding: %s\n", qPrintable(error.message()));
            return 1;
        }
        // What waits was taken while the server was away: not part of the figure.
        for (const ClockRegistration &r : registrations) {
            // Anything but Stored ends the run, because the forwarding below must find exactly
            // count registrations waiting.
            if (journal->journal().add(url, r, &error) != RegistrationJournal::Added::Stored) {
                std::fprintf(stderr, "bench_forwarding: %s\n", qPrintable(error.message()));
                return 1;
            }
        }
        timer.restart();
        const JournalForwarder::Outcome outcome = journal->forwarder().forwardNow();
        const qint64 forwarded = timer.nsecsElapsed();
        // A partial forwarding would look faster than it is, so its time is not kept.
        if (outcome.stored != count) {
            std::fprintf(stderr, "bench_forwarding: %d of %d sent (%s)\n", outcome.stored, count,
                         qPrintable(outcome.failure));
            return 1;
        }
        forwardBest = forwardBest < 0 ? forwarded : std::min(forwardBest, forwarded);
    }
    // PostgreSQL refuses to drop a database that still has sessions, so the store is released
    // first.
    store.reset();
    adminExec(socket, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));

    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Times are for all count registrations together: 2500000000 ns becomes 2500000 in the file
    // and 2500.0 ms on the error stream.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("count"), count},
                                         {QStringLiteral("insert_us"), insertBest / 1000.0},
                                         {QStringLiteral("forward_us"), forwardBest / 1000.0}})
                   .toJson());
    std::fprintf(stderr, "bench_forwarding: %d plain inserts %.1f ms, forwarding %.1f ms\n", count,
                 insertBest / 1e6, forwardBest / 1e6);
    return 0;
}
