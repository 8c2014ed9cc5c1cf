#include "DatabaseFixture.h"
#include "FileMode.h"
#include "StalledListener.h"
#include "TestFolders.h"
#include "employees/EmployeeDismissal.h"
#include "journal/ClockFile.h"
#include "journal/ClockJournal.h"
#include "journal/ClockSignIn.h"
#include "platform/Clock.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

const QDateTime morning(QDate(2026, 12, 24), QTime(7, 58, 12));

ClockRegistration registration(bool entry, const QString &numCon, const QDateTime &moment)
{
    return ClockRegistration::make(entry, numCon, moment.date().toString(QStringLiteral("dd/MM/yy")),
                                   moment.time().toString(QStringLiteral("HH:mm:ss")), moment);
}

std::unique_ptr<Store> openServer(StoreError *error)
{
    return EmployeeDatabase::open(error);
}

} // namespace

// The time clock's own file: the local copy that signs employees in while the
// server is away, the journal of the registrations taken meanwhile, and their
// forwarding once the server answers, on the file or (with -backend postgres)
// on the test cluster's server, which the outage cases take away and give back.
class TestClockJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fileIsItsOwnersAlone();
    void copyHoldsWhatSignInNeedsAndNothingElse();
    void copyIsKeptPerServer();
    void dismissedEmployeeLeavesTheCopy();
    void oneADayAgainstWhatTheClockKnows_data();
    void oneADayAgainstWhatTheClockKnows();
    void forwardingSendsOldestFirstEachOnce();
    void refusedByTheDayRuleStaysMarked();
    void onlyTheServerItWasMadeForGetsIt();
    void outageJournalsAndTheReturnForwards();
    void timerRefreshesTheCopyAndRetries();
    void successfulContactSendsWhatWaitsAtOnce();
    void longJournalGoesInStepsOnTheTimer();
    void serverOutOfReachIsTriedOncePerTry();
    void unreachableAddressKeepsTheEventLoopTurning();
    void lostAcknowledgementIsCountedOnce();

private:
    std::unique_ptr<ClockJournal> openJournal(StoreError *error);
    static void serverAway(bool away);
    QStringList serverRows(const QString &table);

    std::unique_ptr<DatabaseFixture> m_db;
    QString m_path;
};

void TestClockJournal::init()
{
    Clock::setFixed(morning);
    m_db = std::make_unique<DatabaseFixture>();
    m_path = ClockFile::defaultPath();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(m_path + suffix);
}

void TestClockJournal::cleanup()
{
    if (TestBackend::isPostgres())
        serverAway(false);
    m_db.reset();
    Clock::reset();
}

std::unique_ptr<ClockJournal> TestClockJournal::openJournal(StoreError *error)
{
    return ClockJournal::open(m_path, EmployeeDatabase::location(), openServer, error);
}

void TestClockJournal::serverAway(bool away)
{
    // The server then refuses every session of the test database, as one that is down would.
    TestBackend::adminExec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(TestBackend::databaseName(),
                                    away ? QStringLiteral("false") : QStringLiteral("true")));
    if (away)
        TestBackend::adminExec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(TestBackend::databaseName()));
}

// Each registration on the server as "NumCon Momento Identificador", in the table's order.
QStringList TestClockJournal::serverRows(const QString &table)
{
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    if (!store)
        qFatal("cannot open the server: %s", qPrintable(error.message()));
    QStringList rows;
    store->forEachRecord(
        table,
        [&rows](const StoredRecord &record) {
            rows << QStringLiteral("%1 %2 %3")
                        .arg(record.values.value(QStringLiteral("NumCon")).toString(),
                             record.values.value(QStringLiteral("Momento")).toString(),
                             record.values.value(Schema::identifier()).toString());
            return true;
        },
        &error);
    return rows;
}

// It holds password values: others may not read it, whatever the umask, and
// neither may they read what SQLite writes beside it.
void TestClockJournal::fileIsItsOwnersAlone()
{
    const mode_t previous = ::umask(0);
    StoreError error;
    auto journal = openJournal(&error);
    ::umask(previous);
    QVERIFY2(journal, qPrintable(error.message()));
    QVERIFY(m_path.startsWith(TestFolders::dataHome() + QStringLiteral("/Tikora/")));
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);
    QCOMPARE(modeOf(m_path), 0600);
    QCOMPARE(modeOf(m_path + QStringLiteral("-wal")), 0600);
    journal.reset();

    // A file someone opened up is closed again at the next start.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0644) == 0);
    journal = openJournal(&error);
    QVERIFY2(journal, qPrintable(error.message()));
    QCOMPARE(modeOf(m_path), 0600);
    // Each opening sets it again: SQLite keeps it per connection.
    const auto file = ClockFile::open(m_path, &error);
    QVERIFY2(file, qPrintable(error.message()));
    QSqlQuery query(file->connection());
    QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous")) && query.next());
    QCOMPARE(query.value(0).toInt(), 2); // FULL
}

void TestClockJournal::copyHoldsWhatSignInNeedsAndNothingElse()
{
    const QString address = QStringLiteral("Calle Secreta 123");
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("DomicilioPart"), address},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")},
                       {QStringLiteral("HoraEntrada"), QTime(8, 0)},
                       {QStringLiteral("HoraSalida"), QTime(16, 30)},
                       {QStringLiteral("Foto"), QStringLiteral("2")}});
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("E001")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("98765.4321")}});
    StoreError error;
    auto journal = openJournal(&error);
    QVERIFY2(journal, qPrintable(error.message()));
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));

    // Found as the finds find it, in any letter case.
    const auto found = journal->copy().find(journal->server(), QStringLiteral("e001"), &error);
    QVERIFY(found);
    QCOMPARE(found->numCon, QStringLiteral("E001"));
    QCOMPARE(found->nombre, QStringLiteral("Ana Núñez"));
    QCOMPARE(found->puesto, QStringLiteral("Cajera"));
    QCOMPARE(found->horaEntrada, QStringLiteral("08:00:00"));
    QCOMPARE(found->horaSalida, QStringLiteral("16:30:00"));
    QCOMPARE(found->foto, QStringLiteral("2"));
    QVERIFY(found->contrasena.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!journal->copy().find(journal->server(), QStringLiteral("E002"), &error));
    QVERIFY(!error.isSet());
    journal.reset();

    // Nothing of the payroll or the address anywhere in the file or its log.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(m_path + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(address.toUtf8()), qPrintable(suffix));
        QVERIFY2(!bytes.contains("5551234"), qPrintable(suffix));
        QVERIFY2(!bytes.contains("SalarioSemanal"), qPrintable(suffix));
        QVERIFY2(!bytes.contains("987654321"), qPrintable(suffix));
    }
}

// A copy is of one server: pointed at another, the clock knows nobody there
// until it has refreshed from it, and a refresh replaces the copy whole.
void TestClockJournal::copyIsKeptPerServer()
{
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    m_db->addEmployee(QStringLiteral("E002"), QStringLiteral("Íñigo Ortíz"), QStringLiteral("dos"));
    StoreError error;
    auto journal = openJournal(&error);
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QCOMPARE(journal->copy().employeeCount(journal->server(), &error), qint64(2));
    QCOMPARE(journal->copy().employeeCount(QStringLiteral("postgresql://tikora@otro/tikora"), &error),
             qint64(0));
    QVERIFY(!journal->copy().find(QStringLiteral("postgresql://tikora@otro/tikora"),
                                  QStringLiteral("E001"), &error));

    QVERIFY(m_db->store().update(
        Schema::datos(),
        m_db->store()
            .findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("E002"), &error)
            ->key,
        {{QStringLiteral("Nombre"), QStringLiteral("Íñigo Ortiz Ruiz")}}, &error));
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QCOMPARE(journal->copy().find(journal->server(), QStringLiteral("E002"), &error)->nombre,
             QStringLiteral("Íñigo Ortiz Ruiz"));
    QCOMPARE(journal->copy().employeeCount(journal->server(), &error), qint64(2));
}

// A dismissal reaches the clock at its next refresh: the employee is no longer in
// the copy, so cannot sign in here while the server is away; a reinstatement
// brings them back.
void TestClockJournal::dismissedEmployeeLeavesTheCopy()
{
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    m_db->addEmployee(QStringLiteral("E002"), QStringLiteral("Íñigo Ortíz"), QStringLiteral("dos"));
    StoreError error;
    auto journal = openJournal(&error);
    QVERIFY2(journal, qPrintable(error.message()));
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QVERIFY(journal->copy().find(journal->server(), QStringLiteral("E002"), &error));

    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("e002"), QDate(2026, 12, 1)).outcome,
             EmployeeDismissal::Outcome::Changed);
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QVERIFY(!journal->copy().find(journal->server(), QStringLiteral("E002"), &error));
    QVERIFY(!error.isSet());
    QCOMPARE(journal->copy().employeeCount(journal->server(), &error), qint64(1));
    QCOMPARE(ClockSignIn::offline(*journal, QStringLiteral("E002"), QStringLiteral("dos"), nullptr, nullptr),
             ClockSignIn::Result::Unknown);

    QCOMPARE(EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("E002")).outcome,
             EmployeeDismissal::Outcome::Changed);
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QVERIFY(journal->copy().find(journal->server(), QStringLiteral("E002"), &error));
}

void TestClockJournal::oneADayAgainstWhatTheClockKnows_data()
{
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<bool>("refused");
    QTest::newRow("its own entry of the day") << true << QStringLiteral("e001") << 0 << true;
    QTest::newRow("the server's exit of the day") << false << QStringLiteral("E002") << 0 << true;
    QTest::newRow("an exit after its own entry") << false << QStringLiteral("E001") << 0 << false;
    QTest::newRow("an entry the next day") << true << QStringLiteral("E001") << 1 << false;
    QTest::newRow("an entry of one the server saw leave") << true << QStringLiteral("E002") << 0 << false;
}

// Offline, the one-a-day rule holds against what the clock knows: its own
// journal and what the server had of the day at the last refresh.
void TestClockJournal::oneADayAgainstWhatTheClockKnows()
{
    QFETCH(bool, entry);
    QFETCH(QString, numCon);
    QFETCH(int, daysLater);
    QFETCH(bool, refused);
    m_db->addRecord(Schema::registroSalidas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("e002")},
                     {QStringLiteral("Momento"), morning.addSecs(-3600)},
                     {QStringLiteral("Día"), morning.date()}});
    // Another day's registration is not today's.
    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("E002")},
                     {QStringLiteral("Momento"), morning.addDays(-1)},
                     {QStringLiteral("Día"), morning.date().addDays(-1)}});
    StoreError error;
    auto journal = openJournal(&error);
    QVERIFY2(journal->forwarder().refreshCopy(&error), qPrintable(error.message()));
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);

    const RegistrationJournal::Added added = journal->journal().add(
        journal->server(), registration(entry, numCon, morning.addDays(daysLater).addSecs(600)), &error);
    QCOMPARE(added,
             refused ? RegistrationJournal::Added::AlreadyRegistered : RegistrationJournal::Added::Stored);
    QCOMPARE(journal->journal().waitingCount(journal->server(), false, &error), qint64(refused ? 1 : 2));
}

void TestClockJournal::forwardingSendsOldestFirstEachOnce()
{
    StoreError error;
    auto journal = openJournal(&error);
    QList<ClockRegistration> made;
    made << registration(true, QStringLiteral("E002"), morning)
         << registration(true, QStringLiteral("e001"), morning.addSecs(5))
         << registration(false, QStringLiteral("E002"), morning.addSecs(8 * 3600))
         << registration(true, QStringLiteral("E002"), morning.addDays(1));
    for (const ClockRegistration &r : made)
        QCOMPARE(journal->journal().add(journal->server(), r, &error), RegistrationJournal::Added::Stored);
    QSignalSpy counted(&journal->forwarder(), &JournalForwarder::waitingChanged);

    const JournalForwarder::Outcome outcome = journal->forwarder().forwardNow();
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.stored, 4);
    QCOMPARE(outcome.alreadyThere, 0);
    // Each with its real moment and identifier, in the order they were taken.
    const auto row = [](const ClockRegistration &r) {
        return QStringLiteral("%1 %2 %3").arg(r.numCon, r.momento, r.identifier);
    };
    QCOMPARE(serverRows(Schema::registroEntradas()),
             (QStringList{row(made[0]), row(made[1]), row(made[3])}));
    QCOMPARE(serverRows(Schema::registroSalidas()), QStringList{row(made[2])});
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
    QCOMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toLongLong(), qint64(0));

    // Nothing waits: nothing is sent again.
    QCOMPARE(journal->forwarder().forwardNow().stored, 0);
    QCOMPARE(serverRows(Schema::registroEntradas()).size(), 3);
}

// The employee also clocked at another clock that day: the server refuses the
// journal's registration by the one-a-day rule, and it stays, marked, after
// the ones that follow have gone.
void TestClockJournal::refusedByTheDayRuleStaysMarked()
{
    StoreError error;
    auto journal = openJournal(&error);
    const ClockRegistration mine = registration(true, QStringLiteral("E001"), morning);
    const ClockRegistration next = registration(true, QStringLiteral("E002"), morning.addSecs(60));
    QCOMPARE(journal->journal().add(journal->server(), mine, &error), RegistrationJournal::Added::Stored);
    QCOMPARE(journal->journal().add(journal->server(), next, &error), RegistrationJournal::Added::Stored);
    const ClockRegistration otherClock = registration(true, QStringLiteral("e001"), morning.addSecs(-120));
    bool already = false;
    QVERIFY(m_db->store().insertOnce(Schema::registroEntradas(), Schema::identifier(),
                                     otherClock.serverValues(), &already, &error));

    const JournalForwarder::Outcome outcome = journal->forwarder().forwardNow();
    QCOMPARE(outcome.refused, 1);
    QCOMPARE(outcome.stored, 1);
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
    const auto entries = journal->journal().entries(&error);
    QVERIFY(entries);
    QCOMPARE(entries->size(), 1);
    QCOMPARE(entries->first().registration.identifier, mine.identifier);
    QVERIFY(entries->first().isRefused());
    QVERIFY2(entries->first().refusal.contains(QStringLiteral("Ya se registro")),
             qPrintable(entries->first().refusal));
    QCOMPARE(serverRows(Schema::registroEntradas()).size(), 2);

    // Not sent again on the next try.
    QCOMPARE(journal->forwarder().forwardNow().refused, 0);
    QCOMPARE(journal->journal().entries(&error)->size(), 1);
}

void TestClockJournal::onlyTheServerItWasMadeForGetsIt()
{
    const QString other = QStringLiteral("postgresql://tikora@anterior/tikora");
    StoreError error;
    auto journal = openJournal(&error);
    QCOMPARE(journal->journal().add(other, registration(true, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);
    QCOMPARE(journal->forwarder().waitingForOtherServers(), qint64(1));
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
    QCOMPARE(journal->forwarder().forwardNow().stored, 0);
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(0));
    // Kept, for the server it was made for.
    QCOMPARE(journal->journal().waitingCount(other, false, &error), qint64(1));
}

// With the server stopped, a known employee's entry is kept on the clock; once
// the server is back, it is on the server exactly once, with the moment it was
// made at.
void TestClockJournal::outageJournalsAndTheReturnForwards()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    StoreError error;
    auto journal = openJournal(&error);
    journal->forwarder().start();
    QTRY_VERIFY(!journal->forwarder().isTrying());
    serverAway(true);

    StoreError serverError;
    auto server = EmployeeDatabase::open(&serverError);
    QVERIFY(!server);
    QVERIFY(serverError.unavailable);
    QVERIFY(journal->copy().find(journal->server(), QStringLiteral("E001"), &error));
    const ClockRegistration entry = registration(true, QStringLiteral("E001"), morning);
    QCOMPARE(journal->record(nullptr, entry, &error), ClockJournal::Outcome::Journaled);
    // The day's second entry is refused on the clock too.
    QCOMPARE(journal->record(nullptr, registration(true, QStringLiteral("E001"), morning.addSecs(90)), &error),
             ClockJournal::Outcome::AlreadyRegistered);
    QCOMPARE(journal->forwarder().waiting(), qint64(1));

    // Tries on the timer while the server is away change nothing.
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(journal->forwarder().waiting(), qint64(1));

    serverAway(false);
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
    QCOMPARE(serverRows(Schema::registroEntradas()),
             QStringList{QStringLiteral("E001 %1 %2").arg(entry.momento, entry.identifier)});
    QCOMPARE(QDateTime::fromString(entry.momento, Qt::ISODate), morning);
}

// The timer refreshes the copy every few minutes while the server answers, and
// tries again every 30 seconds while anything waits.
void TestClockJournal::timerRefreshesTheCopyAndRetries()
{
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    StoreError error;
    auto journal = openJournal(&error);
    journal->forwarder().start();
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QVERIFY(journal->copy().find(journal->server(), QStringLiteral("E001"), &error));
    m_db->addEmployee(QStringLiteral("E009"), QStringLiteral("Nueva Persona"), QStringLiteral("nueve"));
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QVERIFY(!journal->copy().find(journal->server(), QStringLiteral("E009"), &error));
    Clock::advance(std::chrono::seconds(JournalForwarder::refreshSeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QVERIFY(journal->copy().find(journal->server(), QStringLiteral("E009"), &error));

    // Put in the journal behind the forwarder's back, as a registration of a
    // moment the server was away; the next try sends it.
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(false, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds - 1));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(m_db->count(Schema::registroSalidas()), qint64(0));
    Clock::advance(std::chrono::seconds(1));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(m_db->count(Schema::registroSalidas()), qint64(1));
}

// A registration the server took is a contact that worked: what waited goes
// right after it, without waiting for the timer.
void TestClockJournal::successfulContactSendsWhatWaitsAtOnce()
{
    StoreError error;
    auto journal = openJournal(&error);
    const ClockRegistration waited = registration(true, QStringLiteral("E001"), morning);
    QCOMPARE(journal->journal().add(journal->server(), waited, &error), RegistrationJournal::Added::Stored);
    const ClockRegistration now = registration(true, QStringLiteral("E002"), morning.addSecs(600));
    QCOMPARE(journal->record(&m_db->store(), now, &error), ClockJournal::Outcome::Stored);
    QTRY_COMPARE(journal->forwarder().waiting(), qint64(0));
    QCOMPARE(serverRows(Schema::registroEntradas()),
             (QStringList{QStringLiteral("E002 %1 %2").arg(now.momento, now.identifier),
                          QStringLiteral("E001 %1 %2").arg(waited.momento, waited.identifier)}));
    // Should the server go away now, the clock still knows of both for the day's rule.
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("e001"), morning.addSecs(700)), &error),
             RegistrationJournal::Added::AlreadyRegistered);
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("E002"), morning.addSecs(800)), &error),
             RegistrationJournal::Added::AlreadyRegistered);
    // The day's second entry on the server is refused there, not kept on the clock.
    QCOMPARE(journal->record(&m_db->store(),
                             registration(true, QStringLiteral("e002"), morning.addSecs(900)), &error),
             ClockJournal::Outcome::AlreadyRegistered);
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
}

// On the timer a long journal goes a batch at a time, the event loop running
// between batches, and all of it in the end, in order.
void TestClockJournal::longJournalGoesInStepsOnTheTimer()
{
    StoreError error;
    auto journal = openJournal(&error);
    journal->forwarder().start();
    QTRY_VERIFY(!journal->forwarder().isTrying());
    constexpr int count = 450;
    for (int i = 0; i < count; ++i)
        QCOMPARE(journal->journal().add(
                     journal->server(),
                     registration(true, QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')),
                                  morning.addSecs(i)),
                     &error),
                 RegistrationJournal::Added::Stored);
    QSignalSpy counted(&journal->forwarder(), &JournalForwarder::waitingChanged);
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QTRY_VERIFY(!counted.isEmpty());
    const qint64 afterOneStep = counted.first().first().toLongLong();
    QVERIFY2(afterOneStep > 0 && afterOneStep < count, qPrintable(QString::number(afterOneStep)));
    QTRY_COMPARE(journal->forwarder().waiting(), qint64(0));
    const QStringList rows = serverRows(Schema::registroEntradas());
    QCOMPARE(rows.size(), count);
    QVERIFY(rows.first().startsWith(QStringLiteral("E000 ")));
    QVERIFY(rows.last().startsWith(QStringLiteral("E449 ")));
}

// Each try at a server out of reach can take the connection's whole timeout, on
// the clock's one thread: a try is one attempt, refresh and journal together.
void TestClockJournal::serverOutOfReachIsTriedOncePerTry()
{
    int attempts = 0;
    StoreError error;
    auto journal = ClockJournal::open(
        m_path, EmployeeDatabase::location(),
        [&attempts](StoreError *err) {
            ++attempts;
            err->reason = QStringLiteral("no se puede conectar con el servidor");
            err->unavailable = true;
            return std::unique_ptr<Store>();
        },
        &error);
    QVERIFY2(journal, qPrintable(error.message()));
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);
    journal->forwarder().start();
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(attempts, 1);
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!journal->forwarder().isTrying());
    QCOMPARE(attempts, 2);
    QCOMPARE(journal->forwarder().waiting(), qint64(1));
    QVERIFY(journal->forwarder().recentlyAway());
}

// A host that drops every packet would hold the clock's one thread for the
// connection's whole timeout at each try: the try asks the address first, on the
// event loop, which keeps turning meanwhile, and the server is never opened.
// Windows go by that answer until a try finds the address taking connections.
void TestClockJournal::unreachableAddressKeepsTheEventLoopTurning()
{
    StalledListener stalled;
    QVERIFY2(stalled.stalls(), "the loopback listener took every connection");
    int attempts = 0;
    const QString server = stalled.url();
    StoreError error;
    auto journal = ClockJournal::open(
        m_path, server,
        [&attempts, server](StoreError *err) {
            ++attempts;
            return Store::open(server, err);
        },
        &error);
    QVERIFY2(journal, qPrintable(error.message()));
    QCOMPARE(journal->journal().add(journal->server(),
                                    registration(true, QStringLiteral("E001"), morning), &error),
             RegistrationJournal::Added::Stored);
    JournalForwarder &forwarder = journal->forwarder();
    constexpr int probeMs = 1000;
    forwarder.setProbeTimeout(probeMs);
    int turns = 0;
    QTimer turning;
    turning.setInterval(10);
    connect(&turning, &QTimer::timeout, this, [&turns]() { ++turns; });
    turning.start();

    for (const int seconds : {0, JournalForwarder::retrySeconds, 2 * JournalForwarder::retrySeconds}) {
        turns = 0;
        if (seconds == 0)
            forwarder.start();
        else
            Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
        // The call came back before the address answered.
        QVERIFY(forwarder.isTrying());
        QTRY_VERIFY_WITH_TIMEOUT(!forwarder.isTrying(), 20000);
        // Generous: a loop held by a blocking open would not have turned at all.
        QVERIFY2(turns >= 5, qPrintable(QString::number(turns)));
        QCOMPARE(attempts, 0);
        QVERIFY(forwarder.recentlyAway());
        QCOMPARE(forwarder.waiting(), qint64(1));
    }
    // Past the span of the last try, still away: no try since found it reachable.
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds + 1));
    QVERIFY(forwarder.recentlyAway());
}

// The clock dies after the server committed and before the journal was marked:
// started again, it sends the registration again, and the server, knowing the
// identifier, keeps it once.
void TestClockJournal::lostAcknowledgementIsCountedOnce()
{
    StoreError error;
    const ClockRegistration entry = registration(true, QStringLiteral("E001"), morning);
    {
        auto journal = openJournal(&error);
        QCOMPARE(journal->journal().add(journal->server(), entry, &error),
                 RegistrationJournal::Added::Stored);
    }
    QProcess peer;
    peer.start(QStringLiteral(JOURNAL_PEER), {m_path, EmployeeDatabase::location()});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitStatus(), QProcess::CrashExit);
    QCOMPARE(serverRows(Schema::registroEntradas()).size(), 1);

    auto journal = openJournal(&error);
    QCOMPARE(journal->forwarder().waiting(), qint64(1));
    const JournalForwarder::Outcome outcome = journal->forwarder().forwardNow();
    QCOMPARE(outcome.alreadyThere, 1);
    QCOMPARE(outcome.stored, 0);
    QCOMPARE(journal->forwarder().waiting(), qint64(0));
    QCOMPARE(serverRows(Schema::registroEntradas()),
             QStringList{QStringLiteral("E001 %1 %2").arg(entry.momento, entry.identifier)});
}

TIKORA_TEST_MAIN_GUILESS(TestClockJournal)
#include "tst_clockjournal.moc"
