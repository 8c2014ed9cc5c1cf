#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "journal/ClockFile.h"
#include "journal/ClockJournal.h"
#include "journal/ClockSignIn.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "statements/StatementWindows.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

using namespace TimeClockDriver;

// The time clock while its database server cannot be reached: it signs in
// those it knows from its last contact, keeps their registrations on this
// machine and says so, and sends them once the server is back. Needs the test
// cluster (-backend postgres); the file has no such failure to show.
class TestRegistrationServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void registrationWhileTheServerIsDown();
    void signInWhileTheServerIsDown_data();
    void signInWhileTheServerIsDown();
    void employeeWindowAndRegistrationsFromTheCopy();
    void kioskKeepsItsWatchWhileTheServerIsAway();
    void journalOfAnotherServerIsKeptAndNamed();
    void refusalAtForwardingIsShown();
    void statementWindowsSayTheServerCannotBeReached_data();
    void statementWindowsSayTheServerCannotBeReached();

private:
    static void serverAway(bool away);
    // Started, and its forwarder's first try over, the local copy filled.
    static void startUp(MDITikora &main);
    // What the forwarder's try on the timer did, once it is over.
    static void tryOnTheTimer();
    static QString statusLine(MDITikora &main);
    static qint64 serverCount(const QString &table);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestRegistrationServer::init()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server of the test cluster");
    Clock::setFixed(QDateTime(QDate(2026, 12, 24), QTime(7, 58, 12)));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(ClockFile::defaultPath() + suffix);
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("HoraEntrada"), QTime(8, 0)},
                       {QStringLiteral("Foto"), QStringLiteral("2")}});
    MessageBox::takeShown();
}

void TestRegistrationServer::cleanup()
{
    if (TestBackend::isPostgres())
        serverAway(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    MessageBox::takeShown();
    Clock::reset();
}

void TestRegistrationServer::serverAway(bool away)
{
    TestBackend::adminExec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(TestBackend::databaseName(),
                                    away ? QStringLiteral("false") : QStringLiteral("true")));
    if (away)
        TestBackend::adminExec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(TestBackend::databaseName()));
}

void TestRegistrationServer::startUp(MDITikora &main)
{
    main.startUp();
    QVERIFY(ClockJournal::current());
    QTRY_VERIFY(!ClockJournal::current()->forwarder().isTrying());
}

void TestRegistrationServer::tryOnTheTimer()
{
    Clock::advance(std::chrono::seconds(JournalForwarder::retrySeconds));
    QTRY_VERIFY(!ClockJournal::current()->forwarder().isTrying());
}

QString TestRegistrationServer::statusLine(MDITikora &main)
{
    auto *line = main.findChild<QLabel *>(QStringLiteral("lblPendientes"));
    return line && line->isVisible() ? line->text() : QString();
}

qint64 TestRegistrationServer::serverCount(const QString &table)
{
    StoreError error;
    const auto store = EmployeeDatabase::open(&error); // the fixture's own session was ended
    if (!store)
        qFatal("cannot open the server: %s", qPrintable(error.message()));
    return store->count(table, &error);
}

// The server goes away under the open employee window: the entry is kept on
// this machine, the window and the status line say so, and once the server is
// back the next try of the forwarder stores it there, once.
void TestRegistrationServer::registrationWhileTheServerIsDown()
{
    MDITikora main;
    startUp(main);
    frmDatos *window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    QCOMPARE(statusLine(main), QString());

    serverAway(true);
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();

    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).text,
             QStringLiteral("Registro guardado en este equipo; se enviará al servidor en cuanto haya conexión."));
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Information);
    QVERIFY(!edit(window, QStringLiteral("txtEntrada"))->text().isEmpty());
    QVERIFY(!button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    QCOMPARE(statusLine(main), QStringLiteral("Sin conexión con el servidor: 1 registros pendientes"));

    // A try while the server is still away changes nothing.
    tryOnTheTimer();
    QCOMPARE(statusLine(main), QStringLiteral("Sin conexión con el servidor: 1 registros pendientes"));

    serverAway(false);
    tryOnTheTimer();
    QCOMPARE(statusLine(main), QString());
    QCOMPARE(serverCount(Schema::registroEntradas()), qint64(1));
}

void TestRegistrationServer::signInWhileTheServerIsDown_data()
{
    QTest::addColumn<QString>("numControl");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: signed in
    QTest::newRow("known, in another letter case") << "e01"
                                                   << "uno" << QString();
    QTest::newRow("known, wrong password") << "E01"
                                           << "dos" << QStringLiteral("Contraseña incorrecta");
    QTest::newRow("never seen by this clock") << "E77"
                                              << "uno" << ClockSignIn::unknownMessage();
}

// The sign-in opens while the server is away and answers from the copy the
// clock made at its start, with the same password rule.
void TestRegistrationServer::signInWhileTheServerIsDown()
{
    QFETCH(QString, numControl);
    QFETCH(QString, password);
    QFETCH(QString, message);
    MDITikora main;
    startUp(main);
    serverAway(true);

    frmDatos *window = signIn(main, numControl, password);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    if (message.isEmpty()) {
        QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
        QVERIFY(window);
        QCOMPARE(edit(window, QStringLiteral("txtNombre"))->text(), QStringLiteral("Ana Núñez"));
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QVERIFY(!window);
    QVERIFY2(!message.contains(QStringLiteral("no existente")), "never the unknown-number message");
}

// The employee window, opened while the server is away, shows the record as
// last seen and its photograph; the one-a-day rule holds against the day's
// registrations the clock knows of, the server's among them.
void TestRegistrationServer::employeeWindowAndRegistrationsFromTheCopy()
{
    m_db->addRecord(Schema::registroSalidas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("E01")},
                     {QStringLiteral("Momento"), Clock::now().addSecs(-3600)},
                     {QStringLiteral("Día"), Clock::now().date()}});
    MDITikora main;
    startUp(main);
    serverAway(true);
    frmDatos *window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(edit(window, QStringLiteral("txtPuesto"))->text(), QStringLiteral("Cajera"));
    QCOMPARE(edit(window, QStringLiteral("txtHorario(0)"))->text(), RegionalFormat::longTime(QTime(8, 0)));
    QVERIFY(!control<QLabel>(window, QStringLiteral("picFotos"))->pixmap().isNull());

    // The entry goes to the journal; each try below is a fresh opening of the
    // window, since one opening takes one registration.
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();
    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("Registro guardado en este equipo; se enviará al servidor en cuanto haya conexión."));
    QCOMPARE(statusLine(main), QStringLiteral("Sin conexión con el servidor: 1 registros pendientes"));

    // The day's second entry, against the journal; the exit, against the server's exit of the day.
    for (const QString &option : {QStringLiteral("optEntrada"), QStringLiteral("optSalida")}) {
        QPointer<frmDatos> closed = window;
        button(window, QStringLiteral("cmdSalir"))->click();
        QTRY_VERIFY(closed.isNull());
        window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
        QVERIFY(window);
        control<QRadioButton>(window, option)->click();
        button(window, QStringLiteral("cmdRegistrar"))->click();
        shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Ya se registro"));
    }
    QCOMPARE(statusLine(main), QStringLiteral("Sin conexión con el servidor: 1 registros pendientes"));
}

// The clock was pointed at another server while registrations waited for the
// old one: they stay, are never sent to this one, and the status line says so.
// At the door the employee window is watched whether or not the server answers:
// a registration kept on the clock is confirmed and the window closes, and one
// left standing closes when idle, so that nobody's record stays on show.
void TestRegistrationServer::kioskKeepsItsWatchWhileTheServerIsAway()
{
    const auto settings = SuiteSettings::open();
    settings->setValue(QStringLiteral("reloj/kiosco"), QStringLiteral("1"));
    settings->setValue(QStringLiteral("reloj/inactividad"), QStringLiteral("20"));
    settings->sync();
    const auto restore = qScopeGuard([] {
        const auto settings = SuiteSettings::open();
        settings->remove(QStringLiteral("reloj"));
        settings->sync();
    });
    MDITikora main;
    startUp(main);
    serverAway(true);

    QPointer<frmDatos> window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("Registro guardado en este equipo; se enviará al servidor en cuanto haya conexión."));
    auto *confirmation = control<QLabel>(window, QStringLiteral("lblConfirmacion"));
    QVERIFY2(confirmation->text().startsWith(QStringLiteral("Entrada registrada: ")),
             qPrintable(confirmation->text()));
    QCOMPARE(control<QStackedWidget>(window, QStringLiteral("stkRegistro"))->currentWidget(), confirmation);
    Clock::advance(std::chrono::seconds(5));
    QTRY_VERIFY(window.isNull());

    // Signed in again and left alone: closed once the idle time has passed.
    QTRY_VERIFY(main.signInWindow());
    window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    Clock::advance(std::chrono::seconds(10));
    QTest::qWait(20);
    QVERIFY(window);
    Clock::advance(std::chrono::seconds(11));
    QTRY_VERIFY(window.isNull());
}

void TestRegistrationServer::journalOfAnotherServerIsKeptAndNamed()
{
    const QString old = QStringLiteral("postgresql://tikora@anterior/tikora");
    {
        StoreError error;
        auto journal = ClockJournal::open(
            ClockFile::defaultPath(), old, [](StoreError *) { return std::unique_ptr<Store>(); }, &error);
        QVERIFY2(journal, qPrintable(error.message()));
        QCOMPARE(journal->journal().add(
                     old,
                     ClockRegistration::make(true, QStringLiteral("E01"), QStringLiteral("24/12/26"),
                                             QStringLiteral("07:50:00"), Clock::now()),
                     &error),
                 RegistrationJournal::Added::Stored);
    }
    MDITikora main;
    startUp(main);
    QCOMPARE(statusLine(main),
             QStringLiteral("1 registros guardados en este equipo son de otro servidor y no se "
                            "envían a este (tikora-db pending los muestra)"));
    QCOMPARE(serverCount(Schema::registroEntradas()), qint64(0));
    // This server's own registrations still go: E01 registers here, and is not
    // refused by the day's entry that waits for the other server.
    frmDatos *window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(serverCount(Schema::registroEntradas()), qint64(1));
}

// The employee also registered at another clock while this one was cut off:
// the server refuses this clock's entry when it comes, and the status line
// says so instead of counting it as waiting.
void TestRegistrationServer::refusalAtForwardingIsShown()
{
    MDITikora main;
    startUp(main);
    serverAway(true);
    frmDatos *window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();
    QCOMPARE(MessageBox::takeShown().size(), 1);

    serverAway(false);
    StoreError error;
    auto otherClock = EmployeeDatabase::open(&error);
    QVERIFY2(otherClock, qPrintable(error.message()));
    const ClockRegistration there =
        ClockRegistration::make(true, QStringLiteral("e01"), QStringLiteral("24/12/26"),
                                QStringLiteral("07:40:00"), Clock::now().addSecs(-600));
    QVERIFY(otherClock->insert(there.table(), there.serverValues(), &error));
    tryOnTheTimer();
    QCOMPARE(statusLine(main),
             QStringLiteral("1 registros rechazados por el servidor porque ya había uno de ese día "
                            "(tikora-db pending los muestra)"));
    QCOMPARE(serverCount(Schema::registroEntradas()), qint64(1));
}

void TestRegistrationServer::statementWindowsSayTheServerCannotBeReached_data()
{
    QTest::addColumn<QString>("windowName");
    // Those that read the database; frmBonos and frmSanciones show the signed-in name only.
    for (const char *name : {"frmNomina", "frmPrestaciones", "frmHoras", "frmHorario"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Nothing stale: a statement window opened while the server is away says so and stays closed.
void TestRegistrationServer::statementWindowsSayTheServerCannotBeReached()
{
    QFETCH(QString, windowName);
    MDITikora main;
    startUp(main);
    serverAway(true);
    QVERIFY(!StatementWindows::open(windowName));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("no se puede conectar con el servidor")),
             qPrintable(shown.first().text));
}

TIKORA_TEST_MAIN(TestRegistrationServer)
#include "tst_registrationserver.moc"
