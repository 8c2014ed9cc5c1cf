// tikora-db pending run as a process: what the time clock of this user keeps
// for its server, and --retry, which sends it. The journal is made by the test
// as the clock makes it; the server cases need the test cluster (-backend postgres).
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "journal/ClockFile.h"
#include "journal/ClockJournal.h"
#include "platform/SuiteSettings.h"
#include "store/DatabaseUrl.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QtTest>

namespace {

const QDateTime morning(QDate(2026, 12, 24), QTime(7, 58, 12), QTimeZone(-6 * 3600));
const QString otherServer = QStringLiteral("postgresql://tikora@anterior/tikora");

ClockRegistration registration(bool entry, const QString &numCon, const QDateTime &moment)
{
    return ClockRegistration::make(entry, numCon, QStringLiteral("24/12/26"),
                                   QStringLiteral("07:58:12"), moment);
}

} // namespace

class TestPendingTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nothingKeptSaysSo();
    void wrongUseDoesNothing();
    void addressWithAPasswordIsRefusedUnshown();
    void listsWhatWaitsAndWhatWasRefused();
    void retrySendsWhatWaitsOnce();
    void retryWhileTheServerIsAwayKeepsEverything();

private:
    std::unique_ptr<ClockJournal> journal();
    static void serverAway(bool away);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestPendingTool::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(ClockFile::defaultPath() + suffix);
}

void TestPendingTool::cleanup()
{
    if (TestBackend::isPostgres())
        serverAway(false);
    m_db.reset();
}

std::unique_ptr<ClockJournal> TestPendingTool::journal()
{
    StoreError error;
    auto opened = ClockJournal::open(
        ClockFile::defaultPath(), EmployeeDatabase::url(),
        [](StoreError *err) { return EmployeeDatabase::open(err); }, &error);
    if (!opened)
        qFatal("cannot open the clock's file: %s", qPrintable(error.message()));
    return opened;
}

void TestPendingTool::serverAway(bool away)
{
    TestBackend::adminExec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(TestBackend::databaseName(),
                                    away ? QStringLiteral("false") : QStringLiteral("true")));
    if (away)
        TestBackend::adminExec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(TestBackend::databaseName()));
}

void TestPendingTool::nothingKeptSaysSo()
{
    const ToolRun run = runTool({QStringLiteral("pending")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Ninguna registración espera en este equipo.\n"));
    // Looking makes no file.
    QVERIFY(!QFile::exists(ClockFile::defaultPath()));
}

void TestPendingTool::wrongUseDoesNothing()
{
    const ToolRun run = runTool({QStringLiteral("pending"), QStringLiteral("--all")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("pending solo admite --retry")), qPrintable(run.err));
    QVERIFY(!QFile::exists(ClockFile::defaultPath()));
}

void TestPendingTool::addressWithAPasswordIsRefusedUnshown()
{
    StoreError error;
    QVERIFY2(ClockFile::open(ClockFile::defaultPath(), &error), qPrintable(error.message()));
    SuiteSettings::open()->setValue(QStringLiteral("database/url"),
                                    QStringLiteral("postgresql://tikora:secreto@127.0.0.1:1/tikora"));
    const ToolRun run = runTool({QStringLiteral("pending"), QStringLiteral("--retry")});
    SuiteSettings::open()->remove(QStringLiteral("database"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no debe llevar la contraseña")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no se envió nada")), qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("secreto")));
    QVERIFY(!run.out.contains(QStringLiteral("secreto")));
}

void TestPendingTool::listsWhatWaitsAndWhatWasRefused()
{
    if (!TestBackend::isPostgres())
        QSKIP("the journal is a server's: run with -backend postgres");
    const ClockRegistration waiting = registration(true, QStringLiteral("E001"), morning);
    const ClockRegistration refused = registration(false, QStringLiteral("E002"), morning.addSecs(60));
    const ClockRegistration elsewhere = registration(true, QStringLiteral("E003"), morning.addSecs(120));
    {
        auto clock = journal();
        StoreError error;
        QCOMPARE(clock->journal().add(clock->server(), waiting, &error), RegistrationJournal::Added::Stored);
        QCOMPARE(clock->journal().add(clock->server(), refused, &error), RegistrationJournal::Added::Stored);
        QVERIFY(clock->journal().markRefused(refused.identifier,
                                             QStringLiteral("ya había una salida"), &error));
        QCOMPARE(clock->journal().add(otherServer, elsewhere, &error), RegistrationJournal::Added::Stored);
    }
    const ToolRun run = runTool({QStringLiteral("pending")});
    QCOMPARE(run.exitCode, 0);
    const QString server = DatabaseUrl::forDisplay(TestBackend::url());
    QCOMPARE(run.out,
             QStringLiteral("%1\tentrada\tE001\t%2\tespera\t%3\n"
                            "%4\tsalida\tE002\t%2\trechazada: ya había una salida\t%5\n"
                            "%6\tentrada\tE003\t%7\tespera a otro servidor; a este no se envía\t%8\n"
                            "Esperan: 1; rechazadas: 1; para otro servidor: 1.\n")
                 .arg(waiting.momento, server, waiting.identifier, refused.momento,
                      refused.identifier, elsewhere.momento, otherServer, elsewhere.identifier));
    // Listing sends nothing.
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(0));
}

void TestPendingTool::retrySendsWhatWaitsOnce()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    const ClockRegistration waiting = registration(true, QStringLiteral("E001"), morning);
    {
        auto clock = journal();
        StoreError error;
        QCOMPARE(clock->journal().add(clock->server(), waiting, &error), RegistrationJournal::Added::Stored);
        QCOMPARE(clock->journal().add(otherServer,
                                      registration(true, QStringLiteral("E003"), morning), &error),
                 RegistrationJournal::Added::Stored);
    }
    ToolRun run = runTool({QStringLiteral("pending"), QStringLiteral("--retry")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("Enviadas: 1; ya estaban en el servidor: 0; rechazadas: 0.\n")),
             qPrintable(run.out));
    QVERIFY2(run.out.endsWith(QStringLiteral("Esperan: 0; rechazadas: 0; para otro servidor: 1.\n")),
             qPrintable(run.out));
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(1));

    run = runTool({QStringLiteral("pending"), QStringLiteral("--retry")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("Enviadas: 0;")), qPrintable(run.out));
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(1));
}

void TestPendingTool::retryWhileTheServerIsAwayKeepsEverything()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    {
        auto clock = journal();
        StoreError error;
        QCOMPARE(clock->journal().add(clock->server(),
                                      registration(true, QStringLiteral("E001"), morning), &error),
                 RegistrationJournal::Added::Stored);
    }
    serverAway(true);
    const ToolRun run = runTool({QStringLiteral("pending"), QStringLiteral("--retry")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no se pudo enviar todo")), qPrintable(run.err));
    QVERIFY2(run.out.endsWith(QStringLiteral("Esperan: 1; rechazadas: 0; para otro servidor: 0.\n")),
             qPrintable(run.out));
}

TIKORA_TEST_MAIN_GUILESS(TestPendingTool)
#include "tst_pendingtool.moc"
