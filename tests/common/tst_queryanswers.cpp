// The query service without a window: real TCP on loopback, a real database, and
// the lines it reports as the server's log shows them.
#include "DatabaseFixture.h"
#include "RawClient.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "comm/QueryService.h"
#include "employees/EmployeeDismissal.h"
#include "platform/SuiteSettings.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/Windows1252.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// Runs the event loop between checks, because the sockets under test move on only while this
// thread handles events. The predicate is called again on each turn, so it may collect data as it
// goes, as the reading loops below do with readAll().
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // Asks once more on expiry, so a condition met during the last wait still counts as
        // success.
        if (deadline.hasExpired())
            return done();
        QTest::qWait(1);
    }
    return true;
}

// These texts are compared character by character with the log, including the blank before the
// closing bracket in the accepted line.
const QString waiting = QStringLiteral("[Esperando Conexión]");
const QString accepted = QStringLiteral("[Aceptado cliente 127.0.0.1 ]");
const QString gone = QStringLiteral("[Cliente Desconectado]");

// Every line the service has reported so far.
class ServiceLog
{
public:
    // Has to be built before start(): a signal is not repeated for a later connection, so the
    // first waiting line would be lost.
    explicit ServiceLog(QueryService *service)
    {
        QObject::connect(service, &QueryService::logged, service,
                         [this](const QString &line) { m_lines << line; });
    }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace

// Qt Test calls the private slots as tests, with init() before and cleanup() after each one, and
// again for each row of answers_data(). No test therefore sees the employees or settings another
// one left.
class TestQueryService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void dismissedEmployeeIsAnsweredAsUnknown();
    void answersFollowWhatAnotherProgramWrites();
    void oneClientAtATime();
    void idleClientIsClosed();
    void clientThatLeavesAnswersUnreadIsClosed();
    void lookupThatFailsSendsNothing();
    void tableThatCannotBeReadListensNot();
    void stopEndsTheClientAndTheListening();

private:
    std::unique_ptr<QTcpSocket> connectPeer(QueryService &service);

    std::unique_ptr<DatabaseFixture> m_db;
};

// A001 is plain ASCII with an accented name, while ÑU01 has a letter outside ASCII in the number
// too, so the Windows-1252 conversion is tried on requests as well as on answers.
void TestQueryService::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString noPassword;
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), noPassword);
    m_db->addEmployee(QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito"), noPassword);
    m_db->addEmployee(QStringLiteral("V00"), QString(), noPassword);
}

void TestQueryService::cleanup()
{
    // Removes the whole group, so the 0.2 second limit that idleClientIsClosed() stores does not
    // cut off clients in a later test. It also runs after a test that failed halfway.
    SuiteSettings::open()->remove(QStringLiteral("servidor"));
    QTest::qWait(0); // let deferred deletions of sockets run
    m_db.reset();
}

// Gives a client that the service has already taken on, or null when that does not happen in time.
// Both ends are checked because the system can complete a connection before the service has
// accepted it; a test going on from the client's state alone could look at the service too early.
std::unique_ptr<QTcpSocket> TestQueryService::connectPeer(QueryService &service)
{
    auto peer = std::make_unique<QTcpSocket>();
    peer->connectToHost(QHostAddress::LocalHost, service.port());
    if (!waitUntil(
            [&] { return peer->state() == QAbstractSocket::ConnectedState && service.isServing(); }))
        return nullptr;
    return peer;
}

// A0 is the beginning of A001 and must still be answered as unknown: only the whole number counts.
void TestQueryService::answers_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");

    QTest::newRow("found") << QStringLiteral("A001") << QStringLiteral("José Pérez");
    QTest::newRow("found, outside ASCII") << QStringLiteral("ÑU01") << QStringLiteral("Ñandú Éxito");
    QTest::newRow("unknown") << QStringLiteral("Z99") << QueryService::notFoundAnswer();
    QTest::newRow("only the start of a number") << QStringLiteral("A0") << QueryService::notFoundAnswer();
}

void TestQueryService::answers()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);

    // Port 0 lets the system choose a free port, so the test cannot collide with another program;
    // port() then tells which one it was.
    QueryService service(&m_db->store(), 0);
    ServiceLog log(&service);
    service.start();
    QVERIFY(service.isListening());
    QVERIFY(service.port() != 0);
    auto peer = connectPeer(service);
    QVERIFY(peer);

    peer->write(Windows1252::fromText(request));
    const QByteArray expected = Windows1252::fromText(answer);
    QByteArray got;
    // TCP may deliver one answer in several pieces, so bytes are gathered up to the expected
    // length. That length is counted after encoding: "José Pérez" is 10 bytes in Windows-1252,
    // though it would be 12 in UTF-8.
    QVERIFY(waitUntil([&] {
        got += peer->readAll();
        return got.size() >= expected.size();
    }));
    QCOMPARE(got, expected);
    // The client may have its answer before the last line is logged, so the log is waited for
    // separately.
    QVERIFY(waitUntil([&] { return log.lines().size() == 4; }));
    QCOMPARE(log.lines(),
             (QStringList{waiting, accepted, QStringLiteral("Numero de control:") + request,
                          QStringLiteral("Nombre del empleado:") + answer}));
}

// Keeps one service and one client through all the requests, so a name remembered from an earlier
// answer would show up as a wrong one.
void TestQueryService::answersFollowWhatAnotherProgramWrites()
{
    QueryService service(&m_db->store(), 0);
    service.start();
    auto peer = connectPeer(service);
    QVERIFY(peer);
    // The answer to one request, read until it is as long as the one expected.
    const auto ask = [&](const QString &numCon, const QString &expected) {
        peer->write(Windows1252::fromText(numCon));
        const QByteArray wanted = Windows1252::fromText(expected);
        QByteArray got;
        // The result is not checked here: on a timeout the part received so far is returned, and
        // the comparison by the caller shows what was missing.
        waitUntil([&] {
            got += peer->readAll();
            return got.size() >= wanted.size();
        });
        return Windows1252::toText(got);
    };
    QCOMPARE(ask(QStringLiteral("A001"), QStringLiteral("José Pérez")), QStringLiteral("José Pérez"));
    // N01 is asked for before it exists, so that the later request also proves that a miss is not
    // remembered.
    QCOMPARE(ask(QStringLiteral("N01"), QueryService::notFoundAnswer()), QueryService::notFoundAnswer());

    // The administrator's program, on a connection of its own, adds one employee
    // and renames another between two requests: each request reads the file anew.
    StoreError error;
    auto other = Store::open(m_db->path(), &error);
    QVERIFY2(other, qPrintable(error.message()));
    QVERIFY2(other->insert(Schema::datos(),
                           {{QStringLiteral("NumCon"), QStringLiteral("N01")},
                            {QStringLiteral("Nombre"), QStringLiteral("Núria Nueva")}},
                           &error),
             qPrintable(error.message()));
    // The update needs the record's key, which only a find on the stored record provides.
    const auto a001 =
        other->findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("A001"), &error);
    QVERIFY(a001 && a001->isValid());
    QVERIFY2(other->update(Schema::datos(), a001->key,
                           {{QStringLiteral("Nombre"), QStringLiteral("José Pérez Ruiz")}}, &error),
             qPrintable(error.message()));

    QCOMPARE(ask(QStringLiteral("N01"), QStringLiteral("Núria Nueva")), QStringLiteral("Núria Nueva"));
    QCOMPARE(ask(QStringLiteral("A001"), QStringLiteral("José Pérez Ruiz")),
             QStringLiteral("José Pérez Ruiz"));
    // The small ñ has to find the capital Ñ, so letter case is ignored beyond ASCII too.
    QCOMPARE(ask(QStringLiteral("ñu01"), QStringLiteral("Ñandú Éxito")), QStringLiteral("Ñandú Éxito"));
}

// Dismissed and reinstated while the server listens, with one client connected all along.
void TestQueryService::dismissedEmployeeIsAnsweredAsUnknown()
{
    QueryService service(&m_db->store(), 0);
    service.start();
    auto peer = connectPeer(service);
    QVERIFY(peer);
    // Waits for the first bytes rather than for a known length, then a little longer. A name
    // followed by the unknown answer, or the reverse, would therefore come back joined and fail
    // the comparison.
    const auto ask = [&peer](const QString &request) {
        peer->write(Windows1252::fromText(request));
        QByteArray got;
        waitUntil([&] {
            got += peer->readAll();
            return !got.isEmpty();
        });
        // The answer is one write; whatever more was coming has arrived meanwhile.
        QTest::qWait(60);
        got += peer->readAll();
        return Windows1252::toText(got);
    };
    QCOMPARE(ask(QStringLiteral("ñu01")), QStringLiteral("Ñandú Éxito"));
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("ÑU01"), QDate(2026, 12, 1)).outcome,
             EmployeeDismissal::Outcome::Changed);
    // Lets the service handle events between the change and the next request, with the client
    // still connected.
    QTest::qWait(60);
    QCOMPARE(ask(QStringLiteral("ñu01")), QueryService::notFoundAnswer());
    // Reinstated by the small-letter form, although the number is stored as ÑU01.
    QCOMPARE(EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("ñu01")).outcome,
             EmployeeDismissal::Outcome::Changed);
    QTest::qWait(60);
    QCOMPARE(ask(QStringLiteral("ñu01")), QStringLiteral("Ñandú Éxito"));
}

void TestQueryService::oneClientAtATime()
{
    QueryService service(&m_db->store(), 0);
    ServiceLog log(&service);
    service.start();
    auto first = connectPeer(service);
    QVERIFY(first);
    // Listening ends as soon as a client is served. That is why the next connection is refused
    // outright instead of waiting in the system's queue.
    QVERIFY(!service.isListening());

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(waitUntil([&] { return second.error() == QAbstractSocket::ConnectionRefusedError; }));

    first->disconnectFromHost();
    QVERIFY(waitUntil([&] { return service.isListening(); }));
    // The departure is logged before the new wait, which closes the cycle for one client.
    QCOMPARE(log.lines(), (QStringList{waiting, accepted, gone, waiting}));
    // The port picked at first is listened on again.
    auto third = connectPeer(service);
    QVERIFY(third);
}

void TestQueryService::idleClientIsClosed()
{
    // Stored before the service is built, so that the limit is there whenever the service reads
    // it. The value is text, in seconds.
    SuiteSettings::open()->setValue(QStringLiteral("servidor/inactividad"), QStringLiteral("0.2"));
    QueryService service(&m_db->store(), 0);
    ServiceLog log(&service);
    service.start();
    auto peer = connectPeer(service);
    QVERIFY(peer);

    QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(waitUntil([&] { return service.isListening(); }));
    // The five lines are waiting, accepted, the idle notice, gone and waiting again.
    QCOMPARE(log.lines().size(), 5);
    // The seconds are written in the regional format, so the expected text goes through QLocale as
    // well: 0.2 may read "0,2".
    QCOMPARE(log.lines().at(2),
             QStringLiteral("[El cliente no envió nada en %1 segundos: se cierra la conexión]")
                 .arg(QLocale().toString(0.2)));
    QCOMPARE(log.lines().mid(3), (QStringList{gone, waiting}));
}

void TestQueryService::clientThatLeavesAnswersUnreadIsClosed()
{
    if (TestBackend::isPostgres())
        QSKIP("the server's index on Nombre holds no name this long; the bound is the connection's, not the store's");
    // Long answers, so that a few fill what the system holds for the connection.
    const QString longName(256 * 1024, QLatin1Char('x'));
    m_db->addEmployee(QStringLiteral("L01"), longName, QString());
    QueryService service(&m_db->store(), 0);
    ServiceLog log(&service);
    service.start();
    RawClient client(service.port(), 4096);
    QVERIFY(client.isConnected());
    QVERIFY(waitUntil([&] { return service.isServing(); }));

    const QString asked = QStringLiteral("Numero de control:L01");
    const QString unread = QStringLiteral("[El cliente no lee las respuestas: se cierra la conexión]");
    // Past the bound within some 25 MiB of answers.
    const int requests = 100;
    int sent = 0;
    for (; sent < requests && !log.lines().contains(unread); ++sent) {
        QVERIFY(client.send("L01"));
        // Each request is seen in the log before the next is sent; otherwise two could arrive
        // joined as "L01L01" and be taken for one unknown number.
        QVERIFY(waitUntil([&] { return log.lines().count(asked) == sent + 1; }));
    }
    QVERIFY2(sent < requests, "never closed");
    // Closed after more than the bound was waiting, and not before.
    QVERIFY(qint64(sent - 1) * longName.size() > QueryService::unsentBytes);
    QCOMPARE(log.lines().mid(log.lines().size() - 4), (QStringList{asked, unread, gone, waiting}));
    QVERIFY(service.isListening());
}

void TestQueryService::lookupThatFailsSendsNothing()
{
    QueryService service(&m_db->store(), 0);
    ServiceLog log(&service);
    service.start();
    auto peer = connectPeer(service);
    QVERIFY(peer);

    // Uses the service's own connection, so the renamed table is gone for its very next lookup.
    QSqlQuery query(m_db->store().connection());
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"tbDatos\" RENAME TO \"tbDatosAparte\"")));
    peer->write("A001");
    QVERIFY(waitUntil([&] { return log.lines().size() == 4; }));
    QCOMPARE(log.lines().at(2), QStringLiteral("Numero de control:A001"));
    QVERIFY2(log.lines().at(3).startsWith(QStringLiteral("[Error de la base de datos: ")),
             qPrintable(log.lines().at(3)));
    // A failed lookup costs the client an answer but not its connection.
    QVERIFY(service.isServing());

    // With the table back the next answer is the first thing the client reads:
    // neither the name found before nor anything else went out.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"tbDatosAparte\" RENAME TO \"tbDatos\"")));
    peer->write(Windows1252::fromText(QStringLiteral("ÑU01")));
    const QByteArray expected = Windows1252::fromText(QStringLiteral("Ñandú Éxito"));
    QByteArray got;
    QVERIFY(waitUntil([&] {
        got += peer->readAll();
        return got.size() >= expected.size();
    }));
    QCOMPARE(got, expected);
}

void TestQueryService::tableThatCannotBeReadListensNot()
{
    QSqlQuery query(m_db->store().connection());
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"tbDatos\" RENAME TO \"tbDatosAparte\"")));

    QueryService service(&m_db->store(), 0);
    QSignalSpy logged(&service, &QueryService::logged);
    service.start();
    QVERIFY(!service.isListening());
    // The one line is the error; a waiting line would mean that the service had gone on to listen.
    QCOMPARE(logged.size(), 1);
    const QString line = logged.first().first().toString();
    // The comparison with the line for an empty reason makes sure that an actual cause stands
    // between the prefix and the bracket.
    QVERIFY2(line.startsWith(QStringLiteral("[No se puede abrir la base de datos: "))
                 && line.endsWith(QLatin1Char(']')) && line != QueryService::noDatabaseLine(QString()),
             qPrintable(line));
}

void TestQueryService::stopEndsTheClientAndTheListening()
{
    QueryService service(&m_db->store(), 0);
    service.start();
    // Taken before stop(), so the late client tries the port that really was in use.
    const quint16 port = service.port();
    auto peer = connectPeer(service);
    QVERIFY(peer);

    service.stop();
    // Both states must be false as soon as stop() returns, without any event handled in between.
    // The client learns of it only through its own events and is waited for.
    QVERIFY(!service.isServing());
    QVERIFY(!service.isListening());
    QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(waitUntil([&] { return late.error() == QAbstractSocket::ConnectionRefusedError; }));
}

TIKORA_TEST_MAIN_GUILESS(TestQueryService)
#include "tst_queryanswers.moc"
