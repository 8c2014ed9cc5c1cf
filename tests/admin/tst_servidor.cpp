/*
 * Runs the SERVIDOR window and its TCP clients in one process and one event loop, so both sides
 * advance only while a test waits by spinning that loop. Each test gets a fresh database of
 * employees, opens the window on a port the system picks, connects a client, and compares the
 * bytes answered and the window's log line by line. The log is the main evidence: each connection
 * adds a line when accepted and two when it ends, so tests index into it by counting lines.
 * Settings, window and database are put back after each test, which keeps the tests independent of
 * their order.
 */
#include "DatabaseFixture.h"
#include "Flood.h"
#include "RawClient.h"
#include "SERVIDOR.h"
#include "TestEnvironment.h"
#include "WindowLog.h"
#include "comm/ArrivalReader.h"
#include "mdiAdministrador.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "store/Store.h"
#include "text/Windows1252.h"
#include "ui/LogList.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

// The query server window against plain sockets on loopback, as any client would
// speak to it.
class TestServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensListeningOnEveryAddress();
    void conversationLineByLine();
    void lookups_data();
    void lookups();
    void notFoundNeverAnswersWithTheLastName();
    void twoRequestsArrivingTogetherAreOne();
    void secondClientRefusedWhileOneIsServed();
    void abruptEndsListenAgain_data();
    void abruptEndsListenAgain();
    void clientThatSendsNothingIsServedUntilItLeaves();
    void badRequestsAreSurvived_data();
    void badRequestsAreSurvived();
    void oversizedRequests_data();
    void oversizedRequests();
    void streamedHalfGibibyteKeepsMemoryBounded_data();
    void streamedHalfGibibyteKeepsMemoryBounded();
    void answersPilingUpUnread_data();
    void answersPilingUpUnread();
    void idleLimit_data();
    void idleLimit();
    void clientThatKeepsSendingIsNotClosed();
    void manyConnectAndCloseCycles();
    void closingTheWindowEndsTheConnectionAndTheListening();
    void portThatCannotBeListenedOnIsLogged();
    void privilegedPortWithoutTheRightIsLogged();
    void missingDatabaseListensNot();
    void failedLookupSendsNoName();
    void menuOpensTheWindowOnce();

private:
    // Port 0 lets the system choose a free port, which the tests then read back through port(), so
    // runs do not collide over a fixed number.
    SERVIDOR *openWindow(quint16 port = 0);
    QStringList logLines() const;
    // Null when no connection came about in time; callers check this before using the peer,
    // because the macros that report a failure can only return from the test itself.
    std::unique_ptr<QTcpSocket> connectPeer();
    // The log once the server has been quiet for a while, every answer read by then.
    QStringList settledLog(QTcpSocket &peer, QByteArray &answers) const;

    std::unique_ptr<DatabaseFixture> m_db;
    // A QPointer, because the window deletes itself when closed: the pointer then turns null,
    // which tests wait for, and deleting it again in cleanup() does nothing.
    QPointer<SERVIDOR> m_window;
};

namespace {

using namespace std::chrono_literals;

// Moved on the clock at once; the margin is for the real time the test takes, which the
// server's timer counts as well.
constexpr std::chrono::milliseconds justUnderTheDefaultIdleLimit =
    std::chrono::seconds(SERVIDOR::defaultIdleSeconds) - 10s;

// Polls the predicate while running the event loop, without which neither the window nor the
// client sockets would see any traffic. The predicate runs many times, so one with side effects,
// such as collecting bytes, must accumulate and not start over.
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // One last look after the deadline, since the condition may have come true between the
        // check above and this one.
        if (deadline.hasExpired())
            return done();
        QTest::qWait(1);
    }
    return true;
}

// Reads from the peer until at least `count` bytes came, or a second passes
// without more (the server never sends unasked, so silence is the answer).
QByteArray readFrom(QTcpSocket &peer, qsizetype count)
{
    QByteArray got;
    // The outcome is ignored on purpose: a short answer is returned as it is and fails in the
    // caller's comparison, which shows what did arrive. The result can also be longer than
    // `count`, as readAll() takes everything there, so surplus bytes fail the comparison too.
    waitUntil(
        [&] {
            got += peer.readAll();
            return got.size() >= count;
        },
        3000);
    return got;
}

// Everything the server sends within a short while.
QByteArray drain(QTcpSocket &peer)
{
    // A fixed wait with the event loop running, used to show that nothing arrives; readFrom()
    // cannot do that, since a count of 0 is met at once.
    QTest::qWait(200);
    return peer.readAll();
}

// Closing with a zero linger time makes the kernel send a reset instead of an
// orderly end.
void resetConnection(QTcpSocket &peer)
{
    const linger noLinger{1, 0};
    ::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    // The option has to be set before this call, which closes the descriptor and drops whatever is
    // still unsent.
    peer.abort();
}

// Windows-1252 takes one byte for each character, which is why the tests wait for 10 bytes for
// "José Pérez" and 11 for "Ñandú Éxito"; in UTF-8 these would be 12 and 14.
QByteArray wire(const QString &text)
{
    return Windows1252::fromText(text);
}

// The exact texts of the window's log. A connection that ends normally leaves `accepted`, then two
// lines per request, then `gone` and `waiting`; the positions used in the tests follow from that.
// idlePrefix is only the start of its line, so it is matched with startsWith() or contains().
const QString waiting = QStringLiteral("[Esperando Conexión]");
const QString accepted = QStringLiteral("[Aceptado cliente 127.0.0.1 ]");
const QString gone = QStringLiteral("[Cliente Desconectado]");
const QString requestPrefix = QStringLiteral("Numero de control:");
const QString cutLine = QStringLiteral("[Solicitud de más de 4096 bytes: el resto se descarta]");
const QString unreadLine = QStringLiteral("[El cliente no lee las respuestas: se cierra la conexión]");
const QString idlePrefix = QStringLiteral("[El cliente no envió nada en ");

} // namespace

// QtTest calls this before each test function and again for each data row, so changes to the
// database made by one row are not seen by the next.
void TestServidor::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString noPassword;
    // Two people share A001, and the tests expect the one added first. Swapping these two lines
    // would break nearly every test that asks for A001.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), noPassword);
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Segundo con el mismo número"), noPassword);
    m_db->addEmployee(QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito"), noPassword);
    // The same number with and without blanks, so that trimming a request, or the stored number,
    // would bring up the wrong one of the two names.
    m_db->addEmployee(QStringLiteral(" B02 "), QStringLiteral("Con blancos"), noPassword);
    m_db->addEmployee(QStringLiteral("B02"), QStringLiteral("Sin blancos"), noPassword);
    m_db->addEmployee(QStringLiteral("Q\"1'"), QStringLiteral("O'Brien \"El Toro\""), noPassword);
    m_db->addEmployee(QStringLiteral("V00"), QString(), noPassword);
    // Only the number is given here, leaving the name column unset, whereas V00 just above is
    // added with an empty name. Both must be answered with zero bytes.
    m_db->addRecord(QStringLiteral("tbDatos"), {{QStringLiteral("NumCon"), QStringLiteral("N00")}});
    // The two halves of A001 are numbers in their own right, so a request that got split would be
    // answered with these names and not simply as not found.
    m_db->addEmployee(QStringLiteral("A0"), QStringLiteral("Sólo A0"), noPassword);
    m_db->addEmployee(QStringLiteral("01"), QStringLiteral("Sólo 01"), noPassword);
    // Discards boxes left from before, so the tests that count message boxes start from none.
    MessageBox::takeShown();
}

// Runs after a failed test as well, so an early return from a check leaves nothing behind. The
// window goes before the database it looks names up in, and the settings group is removed so that
// an idle limit set by one test does not reach the next.
void TestServidor::cleanup()
{
    SuiteSettings::open()->remove(QStringLiteral("servidor"));
    delete m_window;
    QTest::qWait(0); // let deferred deletions of sockets run
    m_db.reset();
}

SERVIDOR *TestServidor::openWindow(quint16 port)
{
    m_window = new SERVIDOR(port);
    m_window->show();
    return m_window;
}

QStringList TestServidor::logLines() const
{
    return windowLog(m_window);
}

std::unique_ptr<QTcpSocket> TestServidor::connectPeer()
{
    auto peer = std::make_unique<QTcpSocket>();
    peer->connectToHost(QHostAddress::LocalHost, m_window->port());
    // Both conditions are needed: the client's system call can complete as soon as the kernel has
    // the connection queued, before the window has accepted it and written its log line. Waiting
    // for isServing() lets callers compare the log right away.
    if (!waitUntil([&] {
            return peer->state() == QAbstractSocket::ConnectedState && m_window->isServing();
        }))
        return nullptr;
    return peer;
}

// Appends to `answers` whatever the peer receives meanwhile, so the caller's buffer should start
// empty if it is to be compared.
QStringList TestServidor::settledLog(QTcpSocket &peer, QByteArray &answers) const
{
    QStringList lines;
    // The quiet period starts over at every change of the log. A line that appears after 250 ms,
    // for example, moves the earliest end to 550 ms.
    QDeadlineTimer quiet(300);
    waitUntil(
        [&] {
            answers += peer.readAll();
            const QStringList now = logLines();
            if (now != lines) {
                lines = now;
                quiet.setRemainingTime(300);
            }
            // A large request may still be on its way out while the log stands still, so quiet
            // alone is not enough: the peer must also have nothing left to write.
            return peer.bytesToWrite() == 0 && quiet.hasExpired();
        },
        120000);
    // Picks up bytes that came in between the last pass and the end of the wait, or after the two
    // minutes ran out.
    answers += peer.readAll();
    return lines;
}

void TestServidor::opensListeningOnEveryAddress()
{
    openWindow();
    QCOMPARE(m_window->objectName(), QStringLiteral("SERVIDOR"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Servidor de la Empresa..."));
    QVERIFY(m_window->isListening());
    QVERIFY(m_window->port() != 0);
    QCOMPARE(logLines(), QStringList{waiting});
    QVERIFY(!m_window->findChild<QLineEdit *>(QStringLiteral("txtDatos"))->isVisible());

    // The address shown is one of the machine's own, and the server answers there
    // too, not only on loopback.
    const QString shown = m_window->findChild<QLineEdit *>(QStringLiteral("txtIPservidor"))->text();
    QHostAddress address;
    QVERIFY2(address.setAddress(shown), qPrintable(shown));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QTcpSocket peer;
    peer.connectToHost(address, m_window->port());
    QVERIFY(waitUntil([&] { return m_window->isServing(); }));
    // A connection to one of the machine's own addresses also comes from that address, so the log
    // names the shown address and not 127.0.0.1.
    QCOMPARE(logLines().last(), QStringLiteral("[Aceptado cliente %1 ]").arg(shown));
}

void TestServidor::conversationLineByLine()
{
    openWindow();
    QCOMPARE(logLines(), QStringList{waiting});

    auto peer = connectPeer();
    QVERIFY(peer);
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));
    // Listening stops for as long as a client is served; that is what makes a second client be
    // refused instead of queued.
    QVERIFY(!m_window->isListening());

    peer->write(wire(QStringLiteral("A001")));
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
    // Compared with no further wait: both lines must already be in the log when the answer reaches
    // the client.
    QCOMPARE(logLines(),
             (QStringList{waiting, accepted, QStringLiteral("Numero de control:A001"),
                          QStringLiteral("Nombre del empleado:José Pérez")}));

    // Any number of requests on the same connection, answered in order.
    peer->write(wire(QStringLiteral("ÑU01")));
    QCOMPARE(readFrom(*peer, 11), wire(QStringLiteral("Ñandú Éxito")));

    peer->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    // Six lines precede these: waiting, accepted, and two for each of the two requests.
    QCOMPARE(logLines().mid(6), (QStringList{gone, waiting}));
    QCOMPARE(logLines().size(), 8);

    // And the next client is served like the first.
    auto next = connectPeer();
    QVERIFY(next);
    QCOMPARE(logLines().last(), accepted);
}

void TestServidor::lookups_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("loggedRequest");
    QTest::addColumn<QString>("loggedName");

    const QString notFound = QStringLiteral("Número de control no existente");
    struct Row
    {
        const char *name;
        QByteArray request;
        QString loggedRequest;
        QString loggedName;
    };
    // The expected bytes are derived from loggedName when the rows are added, so the answer on the
    // wire and the name in the log cannot disagree in this table. In Windows-1252, 0xD1 is Ñ and
    // 0xF1 is ñ, while 0x81 stands for no character and is logged as U+FFFD.
    const Row rows[] = {
        {"first of two with the number", "A001", QStringLiteral("A001"), QStringLiteral("José Pérez")},
        {"small letters find capitals", "a001", QStringLiteral("a001"), QStringLiteral("José Pérez")},
        {"accented request as single bytes", "\xD1U01", QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito")},
        {"small accented letter", "\xF1u01", QStringLiteral("ñu01"), QStringLiteral("Ñandú Éxito")},
        {"blanks are kept", " B02 ", QStringLiteral(" B02 "), QStringLiteral("Con blancos")},
        {"no blanks", "B02", QStringLiteral("B02"), QStringLiteral("Sin blancos")},
        {"leading blank only", " B02", QStringLiteral(" B02"), notFound},
        {"quotes taken literally", "Q\"1'", QStringLiteral("Q\"1'"), QStringLiteral("O'Brien \"El Toro\"")},
        {"wildcard taken literally", "A%", QStringLiteral("A%"), notFound},
        {"empty name", "V00", QStringLiteral("V00"), QString()},
        {"name with no value", "N00", QStringLiteral("N00"), QString()},
        {"no such number", "ZZ9", QStringLiteral("ZZ9"), notFound},
        {"undefined byte", "A\x81", QStringLiteral("A\uFFFD"), notFound},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.request << wire(row.loggedName) << row.loggedRequest
                                << row.loggedName;
}

void TestServidor::lookups()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, response);
    QFETCH(QString, loggedRequest);
    QFETCH(QString, loggedName);

    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write(request);
    // Four lines are waiting, accepted, the request and the name. The log is what is waited for,
    // as an empty name sends nothing the client could wait for.
    QVERIFY(waitUntil([&] { return logLines().size() == 4; }));
    QCOMPARE(logLines().mid(2),
             (QStringList{QStringLiteral("Numero de control:") + loggedRequest,
                          QStringLiteral("Nombre del empleado:") + loggedName}));
    // An empty name is zero bytes: nothing at all arrives.
    QCOMPARE(response.isEmpty() ? drain(*peer) : readFrom(*peer, response.size()), response);
    // Nothing may follow the name, such as a line end or a terminating zero.
    QCOMPARE(drain(*peer), QByteArray());
}

// A hit followed by a miss on the same connection, which would reveal a name kept over from the
// earlier lookup.
void TestServidor::notFoundNeverAnswersWithTheLastName()
{
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
    peer->write("ZZ9");
    const QByteArray notFound = wire(QStringLiteral("Número de control no existente"));
    QCOMPARE(readFrom(*peer, notFound.size()), notFound);
    QCOMPARE(logLines().last(), QStringLiteral("Nombre del empleado:Número de control no existente"));
}

void TestServidor::twoRequestsArrivingTogetherAreOne()
{
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    // Both writes leave in one send, before the event loop runs again.
    peer->write("A0");
    peer->write("01");
    // The protocol has no separator: what arrives together is one request. Taken apart, the two
    // writes would have been answered with "Sólo A0" and "Sólo 01", both of which exist.
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
    QCOMPARE(drain(*peer), QByteArray());
    QCOMPARE(logLines().mid(2),
             (QStringList{QStringLiteral("Numero de control:A001"),
                          QStringLiteral("Nombre del empleado:José Pérez")}));
}

void TestServidor::secondClientRefusedWhileOneIsServed()
{
    openWindow();
    auto first = connectPeer();
    QVERIFY(first);

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, m_window->port());
    // Refused by the system because nobody is listening, so the window never learns of this client
    // and its log stays as it was.
    QVERIFY(waitUntil([&] { return second.error() == QAbstractSocket::ConnectionRefusedError; }));
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));

    // The first one is still served.
    first->write("B02");
    QCOMPARE(readFrom(*first, 11), QByteArray("Sin blancos"));

    first->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    QCOMPARE(logLines().mid(4), (QStringList{gone, waiting}));

    // The socket that was refused is used again, now that the window listens once more.
    second.connectToHost(QHostAddress::LocalHost, m_window->port());
    QVERIFY(waitUntil(
        [&] { return second.state() == QAbstractSocket::ConnectedState && m_window->isServing(); }));
    QCOMPARE(logLines().last(), accepted);
    second.write("A001");
    QCOMPARE(readFrom(second, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::abruptEndsListenAgain_data()
{
    QTest::addColumn<QByteArray>("sentBefore");
    QTest::newRow("reset while idle") << QByteArray();
    // Large enough to be still in transit when the reset comes, so the connection may break with
    // part of the request read and part not.
    QTest::newRow("reset in the middle of a request") << QByteArray(300000, 'x');
}

void TestServidor::abruptEndsListenAgain()
{
    QFETCH(QByteArray, sentBefore);
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    if (!sentBefore.isEmpty()) {
        peer->write(sentBefore);
        // Hands the system as much as it takes at once, without running the event loop; what
        // remains is thrown away by the reset.
        peer->flush();
    }
    resetConnection(*peer);

    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    const QStringList lines = logLines();
    // Only the end of the log is fixed. How many arrivals were read and logged before the reset
    // depends on timing.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{gone, waiting}));
    // A broken connection must be logged as ended once, however its end is noticed; a second pass
    // through the same handling would show up here as another line.
    QCOMPARE(lines.count(gone), 1);

    auto next = connectPeer();
    QVERIFY(next);
    next->write("A001");
    QCOMPARE(readFrom(*next, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::clientThatSendsNothingIsServedUntilItLeaves()
{
    openWindow();
    auto silent = connectPeer();
    QVERIFY(silent);
    // No greeting, no keep-alive, no time-out.
    QCOMPARE(drain(*silent), QByteArray());
    // Moves the clock by 290 of the default 300 seconds, so the test does not have to sit through
    // them.
    Clock::advance(justUnderTheDefaultIdleLimit);
    QVERIFY(m_window->isServing());
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));

    silent->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    // Exactly two lines, so no idle message was logged before the client left by itself.
    QCOMPARE(logLines().mid(2), (QStringList{gone, waiting}));
}

void TestServidor::badRequestsAreSurvived_data()
{
    QTest::addColumn<QByteArray>("request");
    QByteArray everyByte;
    // Includes the zero byte, so the request must be handled by its length and not as a
    // zero-terminated string.
    for (int b = 0; b <= 0xFF; ++b)
        everyByte.append(char(b));
    QTest::newRow("every byte") << everyByte;
    QTest::newRow("one mebibyte") << QByteArray(1 << 20, '7');
    QByteArray mixed;
    // 256 bytes go into a mebibyte exactly 4096 times, so this row has the same size as the one of
    // sevens.
    while (mixed.size() < (1 << 20))
        mixed += everyByte;
    QTest::newRow("one mebibyte of every byte") << mixed;
}

void TestServidor::badRequestsAreSurvived()
{
    QFETCH(QByteArray, request);
    const QByteArray notFound = wire(QStringLiteral("Número de control no existente"));
    const QString answerLine = QStringLiteral("Nombre del empleado:Número de control no existente");

    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write(request);

    // However it arrives, every arrival gets exactly one answer, a cut one says so,
    // and the log shows how the request began.
    QByteArray answers;
    const QStringList lines = settledLog(*peer, answers);
    QVERIFY(m_window->isServing());
    QCOMPARE(lines.mid(0, 2), (QStringList{waiting, accepted}));
    // Checks only the first 100 bytes, because TCP may deliver the request in several arrivals and
    // where the first one ends is not known.
    QVERIFY2(lines.at(2).startsWith(
                 LogList::shownText(requestPrefix + Windows1252::toText(request.left(100)))),
             qPrintable(lines.at(2).left(200)));
    qsizetype arrivals = 0;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QVERIFY2(lines.at(i).startsWith(requestPrefix), qPrintable(lines.at(i).left(200)));
        ++arrivals;
        if (lines.value(i + 1) == cutLine)
            ++i;
        QCOMPARE(lines.value(++i), answerLine);
    }
    // The bytes received are tied to the log: as many whole answers as requests were logged, with
    // nothing between them or after.
    QCOMPARE(answers, notFound.repeated(arrivals));
    if (request.size() > ArrivalReader::keptBytes)
        QVERIFY(lines.contains(cutLine));
    // What the window draws stays short enough to repaint at once.
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("lstDatos"));
    // Brings the drawn list up to date with the log first; the counts compared next could
    // otherwise differ merely because drawing lags behind.
    list->findChild<LogList *>()->flush();
    QCOMPARE(list->count(), int(logLines().size()));
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(list->item(i)->text().size() < LogList::shownLength + 40);

    // Still answering, correctly, on the same connection.
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::oversizedRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("response");

    // Exactly at the limit, so that this row and the next, one byte longer, sit on either side of
    // it.
    const QByteArray longest(ArrivalReader::keptBytes, 'L');
    const QString notFound = QStringLiteral("Número de control no existente");
    QTest::newRow("as long as is kept: looked up")
        << longest
        << QStringList{LogList::shownText(requestPrefix + QString::fromLatin1(longest)),
                       QStringLiteral("Nombre del empleado:Número largo")}
        << wire(QStringLiteral("Número largo"));
    // Its first part is somebody's number, but the number sent is not.
    QTest::newRow("one byte more: cut, not found")
        << longest + 'L'
        << QStringList{LogList::shownText(requestPrefix + QString::fromLatin1(longest)), cutLine,
                       QStringLiteral("Nombre del empleado:") + notFound}
        << wire(notFound);
}

void TestServidor::oversizedRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, response);
    // The number is precisely the part that would be kept of the longer request. If the server
    // looked up the remains of a cut request, the second row would be answered with this person's
    // name.
    m_db->addEmployee(QString(ArrivalReader::keptBytes, QLatin1Char('L')),
                      QStringLiteral("Número largo"), QString());

    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write(request);
    QByteArray answers;
    // Skips waiting and accepted and compares all the rest, so a request that was cut must still
    // be logged and answered only once, its discarded tail not counting as another.
    QCOMPARE(settledLog(*peer, answers).mid(2), lines);
    QCOMPARE(answers, response);

    // The next request is one of its own.
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::streamedHalfGibibyteKeepsMemoryBounded_data()
{
    QTest::addColumn<qsizetype>("piece");
    QTest::newRow("without a pause") << qsizetype(0);
    // Each piece an arrival of its own, cut and answered: the log fills up.
    QTest::newRow("in pieces of 16 KiB") << qsizetype(16 * 1024);
}

void TestServidor::streamedHalfGibibyteKeepsMemoryBounded()
{
    QFETCH(qsizetype, piece);
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    const qint64 total = qint64(500) << 20;
    const qint64 answer = wire(QStringLiteral("Número de control no existente")).size();
    // True once a whole answer has come back for every piece sent. An answer is 30 bytes, so after
    // 1000 pieces the count has to be 30000.
    Flood flood = Flood::send(*peer, total, piece, [&](qint64 pieces, qint64 received) {
        return received == pieces * answer;
    });
    QCOMPARE(flood.sent, total);
    QByteArray answers;
    const qsizetype logged = settledLog(*peer, answers).size();
    // Taken again after the server has settled, so that memory used while working off the last
    // arrivals counts as well.
    flood.sample();
    qInfo("resident memory after %lld MiB: %lld KiB more than before; %lld lines in the log",
          total >> 20, flood.growthKiB(), qint64(logged));
    // Only the row with pieces yields a known, large number of lines, about 96000, so only there
    // must the log stand exactly at its cap. Without pauses the number of arrivals varies.
    if (piece > 0)
        QCOMPARE(logged, LogList::keptLines);
    // Kept whole, what was sent would take twice its size.
    if (const char *why = ResidentMemory::unmeasurableReason())
        qInfo("%s", why);
    else
        QVERIFY2(flood.growthKiB() < 64 * 1024,
                 qPrintable(QStringLiteral("%1 KiB").arg(flood.growthKiB())));
    QVERIFY(m_window->isServing());

    peer->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    auto next = connectPeer();
    QVERIFY(next);
    next->write("A001");
    QCOMPARE(readFrom(*next, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::answersPilingUpUnread_data()
{
    QTest::addColumn<bool>("reads");
    QTest::newRow("a client that reads stays") << true;
    QTest::newRow("a client that never reads is closed") << false;
}

void TestServidor::answersPilingUpUnread()
{
    QFETCH(bool, reads);
    // Long answers, so that a few fill what the system holds for the connection.
    const QString longName(256 * 1024, QLatin1Char('x'));
    m_db->addEmployee(QStringLiteral("L01"), longName, QString());
    openWindow();
    // A QTcpSocket would keep reading into its own buffer whenever the event loop runs, even if
    // the test never asked for the data. A client that leaves its answers unread therefore needs a
    // socket outside Qt's handling.
    RawClient client(m_window->port(), reads ? 0 : 4096);
    QVERIFY(client.isConnected());
    QVERIFY(waitUntil([&] { return m_window->isServing(); }));

    const QString asked = QStringLiteral("Numero de control:L01");
    const int requests = 100; // 25 MiB of answers
    QByteArray received;
    int sent = 0;
    // Goes on until all requests are sent or the server gives up on the client, whichever comes
    // first; the count reached tells the two outcomes apart.
    for (; sent < requests && !logLines().contains(unreadLine); ++sent) {
        QVERIFY(client.send("L01"));
        QVERIFY(waitUntil([&] {
            if (reads)
                received += client.receive();
            // Each request must be logged before the next is sent, or two could arrive together
            // and be looked up as "L01L01". The reading client also waits for its full answer,
            // 262144 bytes a round, so that nothing piles up.
            return logLines().count(asked) == sent + 1
                && (!reads || received.size() == (sent + 1) * longName.size());
        }));
    }
    if (reads) {
        QCOMPARE(sent, requests);
        QVERIFY(m_window->isServing());
        QCOMPARE(received, wire(longName).repeated(requests));
        return;
    }
    QVERIFY2(sent < requests, "never closed");
    const QStringList lines = logLines();
    // The last request has no name line: the message about unread answers stands in its place,
    // followed by the usual two lines of an ended connection.
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{asked, unreadLine, gone, waiting}));
    QVERIFY(m_window->isListening());

    // The next client is served.
    auto next = connectPeer();
    QVERIFY(next);
    next->write("A001");
    QCOMPARE(readFrom(*next, 10), wire(QStringLiteral("José Pérez")));
}

// `closes` tells whether the window should end an idle connection within the test, and
// saidAtAccept holds the extra lines expected right after the accepted line when the setting
// cannot be used.
void TestServidor::idleLimit_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("saidAtAccept");
    QTest::newRow("a fraction of a second") << QStringLiteral("0.3") << true << QStringList{};
    QTest::newRow("blanks around it") << QStringLiteral(" 0.3 ") << true << QStringList{};
    QTest::newRow("zero is never") << QStringLiteral("0") << false << QStringList{};
    QTest::newRow("not a number: the default, and said")
        << QStringLiteral("pronto") << false
        << QStringList{QStringLiteral("[El valor «pronto» de inactividad en la configuración no es un número de "
                                      "segundos; se usan 300]")};
    QTest::newRow("negative: the default, and said")
        << QStringLiteral("-1") << false
        << QStringList{QStringLiteral("[El valor «-1» de inactividad en la configuración no es un número de "
                                      "segundos; se usan 300]")};
}

void TestServidor::idleLimit()
{
    QFETCH(QString, setting);
    QFETCH(bool, closes);
    QFETCH(QStringList, saidAtAccept);
    // Written before the window opens, so it is in place whenever the window comes to read it.
    SuiteSettings::open()->setValue(QStringLiteral("servidor/inactividad"), setting);

    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    const QStringList opening = QStringList{waiting, accepted} + saidAtAccept;
    // For rows that must stay open, the clock goes to just under the default limit; a request
    // answered afterwards shows that the connection still works and is not merely still counted as
    // served.
    if (!closes) {
        Clock::advance(justUnderTheDefaultIdleLimit);
        QVERIFY(m_window->isServing());
        QCOMPARE(logLines(), opening);
        peer->write("A001");
        QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
        return;
    }

    // Closed as the client would close, and listening again.
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    const QStringList lines = logLines();
    // Three lines follow the opening ones: the idle message, gone and waiting. For "0.3" that
    // makes 2 + 3 = 5.
    QCOMPARE(lines.size(), opening.size() + 3);
    QCOMPARE(lines.mid(0, opening.size()), opening);
    QVERIFY2(lines.at(opening.size()).startsWith(idlePrefix), qPrintable(lines.at(opening.size())));
    QCOMPARE(lines.mid(opening.size() + 1), (QStringList{gone, waiting}));

    auto next = connectPeer();
    QVERIFY(next);
    next->write("A001");
    QCOMPARE(readFrom(*next, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::clientThatKeepsSendingIsNotClosed()
{
    // A limit of one second, against 30 requests with 100 ms added after each: three seconds in
    // all, so the connection lasts only if every request starts the limit anew.
    SuiteSettings::open()->setValue(QStringLiteral("servidor/inactividad"), QStringLiteral("1"));
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    // Three times the limit, a request every tenth of it.
    for (int i = 0; i < 30; ++i) {
        peer->write("A001");
        QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
        Clock::advance(100ms);
    }
    QVERIFY(m_window->isServing());
    QVERIFY(!logLines().join(QLatin1Char('\n')).contains(idlePrefix));

    // And once it stops, the limit runs from its last request.
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    // Third from the end, before gone and waiting: the connection was ended by the limit and not
    // by the client, which is still there.
    QVERIFY(logLines().at(logLines().size() - 3).startsWith(idlePrefix));
}

void TestServidor::manyConnectAndCloseCycles()
{
    openWindow();
    for (int i = 0; i < 1000; ++i) {
        auto peer = connectPeer();
        QVERIFY2(peer, qPrintable(QString::number(i)));
        peer->disconnectFromHost();
        // Each cycle has to see the window listening again, or the next connection would be
        // refused.
        QVERIFY2(waitUntil([&] { return m_window->isListening(); }), qPrintable(QString::number(i)));
    }
    const QStringList lines = logLines();
    // One line at opening and three per cycle (accepted, gone, waiting) make 3001. This holds only
    // while LogList::keptLines is at least that many, as older lines would otherwise be dropped.
    QCOMPARE(lines.size(), 1 + 3 * 1000);
    QCOMPARE(lines.count(accepted), 1000);
    QCOMPARE(lines.count(gone), 1000);

    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::closingTheWindowEndsTheConnectionAndTheListening()
{
    openWindow();
    // Kept aside because the window, and with it port(), is gone by the time the late client needs
    // the number.
    const quint16 port = m_window->port();
    auto peer = connectPeer();
    QVERIFY(peer);

    m_window->close(); // unloads itself
    QVERIFY(waitUntil([&] { return m_window.isNull(); }));
    QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(waitUntil([&] { return late.error() == QAbstractSocket::ConnectionRefusedError; }));
}

void TestServidor::portThatCannotBeListenedOnIsLogged()
{
    // Holds a port on all IPv4 addresses for the whole test, so the window is certain to be denied
    // that same port.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
    const quint16 port = holder.serverPort();

    openWindow(port);
    QVERIFY(!m_window->isListening());
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 1);
    const QString expectedStart = QStringLiteral("[No se puede escuchar en el puerto %1: ").arg(port);
    QVERIFY2(lines.first().startsWith(expectedStart), qPrintable(lines.first()));
    QVERIFY(lines.first().endsWith(QLatin1Char(']')));
    // The closing bracket accounts for the one character; anything beyond it is the reason.
    QVERIFY(lines.first().size() > expectedStart.size() + 1); // a reason is given
    // A port that cannot be used is reported in the log alone, unlike a database that cannot be
    // opened, which also raises a box.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestServidor::privilegedPortWithoutTheRightIsLogged()
{
    QTcpServer probe;
    // Tries the port directly: if that succeeds, the process has the right and the failure cannot
    // be provoked, so the test is skipped. Systems commonly reserve ports below 1024 for
    // privileged processes.
    if (probe.listen(QHostAddress::AnyIPv4, queryPort))
        QSKIP("this process may listen on port 1007");
    openWindow(queryPort);
    QVERIFY(!m_window->isListening());
    QVERIFY2(logLines().first().startsWith(QStringLiteral("[No se puede escuchar en el puerto 1007: ")),
             qPrintable(logLines().first()));
}

void TestServidor::missingDatabaseListensNot()
{
    // The fixture lets go of the database before its files are removed; cleanup() later resets an
    // already empty pointer, which does nothing.
    m_db.reset();
    DatabaseFixture::removeFiles();
    openWindow();
    QVERIFY(!m_window->isListening());
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    // The failure is the only line: the window does not go on to log that it is waiting for a
    // connection.
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().startsWith(QStringLiteral("[No se puede abrir la base de datos")));
    // The window stays open after the failure and must still close and delete itself in the normal
    // way.
    m_window->close();
    QVERIFY(waitUntil([&] { return m_window.isNull(); }));
}

void TestServidor::failedLookupSendsNoName()
{
    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));

    // The table goes away under the window: the lookup cannot run at all.
    QSqlQuery query(m_db->store().connection());
    // Renaming the table makes the query itself fail, which is a different case from a number that
    // is not found: that one would be answered with a text.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE tbDatos RENAME TO tbDatosAparte")));
    peer->write("A001");
    // Four lines from the exchange that worked, then the request and the error in place of a name.
    QVERIFY(waitUntil([&] { return logLines().size() == 6; }));
    QCOMPARE(logLines().at(4), QStringLiteral("Numero de control:A001"));
    QVERIFY2(logLines().at(5).startsWith(QStringLiteral("[Error de la base de datos: ")),
             qPrintable(logLines().at(5)));
    // Neither the name found before nor anything else goes out.
    QCOMPARE(drain(*peer), QByteArray());
    // A failed lookup does not cost the client its connection.
    QVERIFY(m_window->isServing());
}

void TestServidor::menuOpensTheWindowOnce()
{
    mdiAdministrador main;
    main.show();
    auto *menuItem = main.findChild<QAction *>(QStringLiteral("mnuInternet"));
    QVERIFY(menuItem);
    // Looks among all top-level windows of the application, because the menu creates the window
    // and hands the test no pointer to it.
    const auto servidores = [] {
        QList<SERVIDOR *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *s = qobject_cast<SERVIDOR *>(w))
                found << s;
        }
        return found;
    };

    menuItem->trigger();
    QCOMPARE(servidores().size(), 1);
    // Adopted into the member so that logLines() reads this window and cleanup() deletes it if the
    // test stops early.
    m_window = servidores().first();
    // It listens on the query port itself, or says why it cannot; either way once.
    QCOMPARE(m_window->port(), queryPort);
    QCOMPARE(MessageBox::takeShown().size(), 0);
    const QStringList before = logLines();
    QCOMPARE(before.size(), 1);

    menuItem->trigger();
    QCOMPARE(servidores().size(), 1);
    QCOMPARE(servidores().first(), m_window.data());
    // Choosing the menu again must neither restart the server nor log anything, as well as not
    // open another window.
    QCOMPARE(logLines(), before);

    // Closed, it starts afresh at the next choice.
    m_window->close();
    QVERIFY(waitUntil([&] { return m_window.isNull(); }));
    menuItem->trigger();
    QCOMPARE(servidores().size(), 1);
    m_window = servidores().first();
    // The log must begin exactly as it did the first time. If the first window had been listening
    // and had not released the port, a failure line would stand here in place of waiting.
    QCOMPARE(logLines(), before);
}

// The generated file included after this is needed because the class with Q_OBJECT is declared in
// a .cpp file and not in a header.
TIKORA_TEST_MAIN(TestServidor)
#include "tst_servidor.moc"
