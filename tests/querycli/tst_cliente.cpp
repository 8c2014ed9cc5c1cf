/*
 * Drives the real query window with simulated keys and clicks and checks both ends: the lines in
 * its log and the bytes that reach a loopback server. init() gives each test a new server and
 * window and points the window's port field at that server. Most tests then call connectWindow()
 * for the server's end of the connection, send requests with consultar() or answers with the
 * peer's write(), and compare logLines(). Window and sockets share the test's thread, so nothing
 * moves on the wire unless the event loop runs; tests therefore wait with waitUntil(),
 * settledLog() or qWait() before they compare.
 */
#include "Flood.h"
#include "TestEnvironment.h"
#include "WindowLog.h"
#include "cliente.h"
#include "comm/ArrivalReader.h"
#include "text/Windows1252.h"
#include "ui/LogList.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>

// The query client window against a plain listening socket on loopback, which
// plays the server and shows exactly what goes over the wire.
class TestCliente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsEmptyWithThePortHidden();
    void conversationLineByLine();
    void requestBytes_data();
    void requestBytes();
    void responsesAsTheyArrive_data();
    void responsesAsTheyArrive();
    void consultarWithoutConnection();
    void enterInTheAddressFieldPressesConsultar();
    void enterOnTheConnectButtonConnects();
    void connectingAnewClosesTheOldConnectionSilently();
    void refusedAttemptIsNotListed();
    void connectingDoesNotBlockTheWindow();
    void connectingAgainWhileStillConnecting();
    void emptyAddressLeavesTheWindowAsItWas();
    void unresolvableAddressIsSaid();
    void closingTheWindowClosesTheConnection();
    void hugeResponseIsSurvived();
    void oversizedResponses_data();
    void oversizedResponses();
    void streamedHalfGibibyteKeepsMemoryBounded();

private:
    // Looks a field up by its object name. findChild gives null for a name the window doesn't
    // have, so a widget renamed there must be renamed in these tests too.
    QLineEdit *edit(const char *name) const
    {
        return m_window->findChild<QLineEdit *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }
    QStringList logLines() const;
    void pressConectar(const QString &address = QStringLiteral("127.0.0.1"));
    void consultar(const QString &text);
    // Connects the window to m_server and hands back the server's end.
    QTcpSocket *connectWindow();
    // The log once the window has been quiet for a while.
    QStringList settledLog(QTcpSocket &peer) const;

    std::unique_ptr<cliente> m_window;
    // Parent of every socket that nextPendingConnection() hands out. A test may still own such a
    // socket in a unique_ptr, because that local goes before cleanup() deletes the server; a peer
    // nobody owns goes with the server.
    std::unique_ptr<QTcpServer> m_server;
};

namespace {

// Types as a keyboard would, letters beyond ASCII included.
void typeInto(QWidget *widget, const QString &text)
{
    // A line edit inserts the text of the key event and doesn't need its key code, so Ñ gets in
    // just as A does with Key_unknown. One press and release is sent per UTF-16 unit, straight to
    // the widget, whichever one has the focus.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs the event loop until the predicate holds, or gives false once the time is up. The predicate
// is called many times and may gather results as it goes, as the one in requestBytes() does with
// the bytes read so far.
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // One last look at the time limit, so that a condition met just then still counts.
        if (deadline.hasExpired())
            return done();
        // Lets sockets, timers and the window do their work; a plain sleep would stall both ends
        // of the connection.
        QTest::qWait(1);
    }
    return true;
}

// Always waits the full time, which is what a check that nothing arrives needs: there is no event
// to wait for.
QByteArray receivedWithin(QTcpSocket &peer, int ms = 200)
{
    QTest::qWait(ms);
    return peer.readAll();
}

// Listening on port 0 makes the system pick a free port. Its number is read while the probe still
// holds it; the probe's destructor then closes it, so a connection attempt there is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // free again once probe goes
}

const QString conectando = QStringLiteral("[Conectando..]");
const QString conectado = QStringLiteral("[Conectado!!]");
const QString sinConexion = QStringLiteral("[Sin Conexión]");
const QString responsePrefix = QStringLiteral("DATOS DEL EMPLEADO: ");
// The limit is written out in this text, while oversizedResponses_data() takes its lengths from
// ArrivalReader::keptBytes. A change of that limit means looking at both.
const QString cutLine = QStringLiteral("[Respuesta de más de 4096 bytes: el resto se descarta]");

} // namespace

// Qt Test calls this before each test function and again before each data row, so no log line or
// connection carries over.
void TestCliente::init()
{
    m_server = std::make_unique<QTcpServer>();
    QVERIFY(m_server->listen(QHostAddress::AnyIPv4, 0));
    m_window = std::make_unique<cliente>();
    m_window->show();
    // Focus belongs to the active window only; without this wait the checks on
    // QApplication::focusWidget() could find none.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The hidden port field is where the window takes its port from.
    edit("txtPuerto")->setText(QString::number(m_server->serverPort()));
}

void TestCliente::cleanup()
{
    // The window goes first, so its connection ends while the server still exists. The event loop
    // then runs once to deal with what both left queued before the next test begins.
    m_window.reset();
    m_server.reset();
    QTest::qWait(0);
}

QStringList TestCliente::logLines() const
{
    return windowLog(m_window.get());
}

void TestCliente::pressConectar(const QString &address)
{
    // Clears before typing, so it can be called again in the same test with another address; an
    // empty one leaves the field blank.
    QTest::mouseClick(edit("txtIPservidor"), Qt::LeftButton);
    edit("txtIPservidor")->clear();
    typeInto(edit("txtIPservidor"), address);
    QTest::mouseClick(button("cmdConectar"), Qt::LeftButton);
}

void TestCliente::consultar(const QString &text)
{
    // Typed as a person would: into the field, which takes the focus.
    QTest::mouseClick(edit("txtDatos"), Qt::LeftButton);
    typeInto(edit("txtDatos"), text);
    QTest::keyClick(edit("txtDatos"), Qt::Key_Return);
}

QTcpSocket *TestCliente::connectWindow()
{
    pressConectar();
    if (!waitUntil([&] { return m_server->hasPendingConnections(); }))
        return nullptr;
    QTcpSocket *peer = m_server->nextPendingConnection();
    // The server can have the connection before the window has handled its own end. Without this
    // second wait a test could start from a log that still lacks "[Conectado!!]" and count its
    // lines wrongly.
    if (!waitUntil([&] { return logLines().endsWith(conectado); }))
        return nullptr;
    return peer;
}

QStringList TestCliente::settledLog(QTcpSocket &peer) const
{
    QStringList lines;
    QDeadlineTimer quiet(300);
    // Each change of the log starts the 300 ms again. The result of the wait isn't used: after 120
    // seconds the log as last seen is returned, and the caller's comparison decides.
    waitUntil(
        [&] {
            const QStringList now = logLines();
            if (now != lines) {
                lines = now;
                quiet.setRemainingTime(300);
            }
            // A quiet log isn't enough while the peer still has bytes queued, since more lines may
            // follow from them.
            return peer.bytesToWrite() == 0 && quiet.hasExpired();
        },
        120000);
    return lines;
}

void TestCliente::startsEmptyWithThePortHidden()
{
    // A window of its own, because init() has already replaced the default port in m_window.
    cliente fresh;
    fresh.show();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QCOMPARE(fresh.objectName(), QStringLiteral("cliente"));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Consultade datos por Internet"));
    QVERIFY(!(fresh.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal minimum and maximum sizes mean that the window can't be resized.
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());

    const auto *address = fresh.findChild<QLineEdit *>(QStringLiteral("txtIPservidor"));
    const auto *port = fresh.findChild<QLineEdit *>(QStringLiteral("txtPuerto"));
    QVERIFY(address->text().isEmpty());
    QCOMPARE(port->text(), QStringLiteral("1007"));
    QVERIFY(!port->isVisible());
    QVERIFY(!fresh.findChild<QLabel *>(QStringLiteral("Label2"))->isVisible());
    QVERIFY(!fresh.findChild<QLabel *>(QStringLiteral("Label3"))->isVisible());
    QCOMPARE(fresh.findChild<QLabel *>(QStringLiteral("Label4"))->text(),
             QStringLiteral("Teclee el número de control del empleado del que desea obtener los datos:"));
    QCOMPARE(fresh.findChild<QListWidget *>(QStringLiteral("lstDatos"))->count(), 0);
    QVERIFY(fresh.findChild<QPushButton *>(QStringLiteral("cmdEnviar"))->isDefault());
    QCOMPARE(fresh.findChild<QPushButton *>(QStringLiteral("cmdEnviar"))->text(),
             QStringLiteral("Consultar"));
    QCOMPARE(fresh.findChild<QPushButton *>(QStringLiteral("cmdConectar"))->text(),
             QStringLiteral("Conectar al servidor de la empresa"));

    // Focus starts in the address field and tabs through the five controls in order.
    QCOMPARE(QApplication::focusWidget(), address);
    const QStringList order{QStringLiteral("cmdConectar"), QStringLiteral("lstDatos"),
                            QStringLiteral("txtDatos"), QStringLiteral("cmdEnviar"),
                            QStringLiteral("txtIPservidor")};
    // Five tabs for five controls: the last one lands on the address field again, which shows that
    // the order is a closed ring.
    for (const QString &next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TestCliente::conversationLineByLine()
{
    pressConectar();
    // Compared right after the click, without waiting: the attempt is listed before its outcome is
    // known.
    QCOMPARE(logLines(), QStringList{conectando});
    QVERIFY(waitUntil([&] { return m_server->hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(m_server->nextPendingConnection());
    QVERIFY(waitUntil([&] { return logLines().size() == 2; }));
    QCOMPARE(logLines(), (QStringList{conectando, conectado}));

    consultar(QStringLiteral("ÑU01"));
    QCOMPARE(logLines().last(), QStringLiteral("->ÑU01"));
    QVERIFY(edit("txtDatos")->text().isEmpty());
    // Four characters make four bytes, since Ñ is the single byte D1 in Windows-1252; UTF-8 would
    // take five.
    QVERIFY(waitUntil([&] { return peer->bytesAvailable() >= 4; }));
    QCOMPARE(peer->readAll(), QByteArray("\xD1U01"));

    peer->write(Windows1252::fromText(QStringLiteral("Ñandú Éxito")));
    QVERIFY(waitUntil([&] { return logLines().size() == 4; }));
    QCOMPARE(logLines().last(), QStringLiteral("DATOS DEL EMPLEADO: Ñandú Éxito"));

    peer->disconnectFromHost();
    QVERIFY(waitUntil([&] { return logLines().size() == 5; }));
    QCOMPARE(logLines().last(), sinConexion);

    // After the server left, a request goes nowhere.
    consultar(QStringLiteral("A001"));
    // The first "[Sin Conexión]" comes from the server hanging up, the second from the request.
    // There is no "->A001" line, yet the field is emptied as after a request that was sent.
    QCOMPARE(logLines(),
             (QStringList{conectando, conectado, QStringLiteral("->ÑU01"),
                          QStringLiteral("DATOS DEL EMPLEADO: Ñandú Éxito"), sinConexion, sinConexion}));
    QVERIFY(edit("txtDatos")->text().isEmpty());
}

void TestCliente::requestBytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("accented letters one byte each") << QStringLiteral("éñÑ") << QByteArray("\xE9\xF1\xD1");
    QTest::newRow("blanks kept") << QStringLiteral("  A1 ") << QByteArray("  A1 ");
    QTest::newRow("case kept") << QStringLiteral("aB") << QByteArray("aB");
    // Ā has no place in Windows-1252 and goes out as a question mark, so the request keeps its
    // length in characters.
    QTest::newRow("outside the code page") << QStringLiteral("Ā1") << QByteArray("?1");
    QTest::newRow("no length limit") << QString(5000, QLatin1Char('9')) << QByteArray(5000, '9');
    // The log still gets a bare "->" for this row, though no byte leaves.
    QTest::newRow("empty sends nothing") << QString() << QByteArray();
}

void TestCliente::requestBytes()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);

    QTest::mouseClick(edit("txtDatos"), Qt::LeftButton);
    edit("txtDatos")->setText(typed); // keyClicks of 5000 keys would only be slow
    QTest::keyClick(edit("txtDatos"), Qt::Key_Return);
    // Sent whole, however little of it the log shows.
    QCOMPARE(logLines().last(), LogList::shownText(QStringLiteral("->") + typed));
    if (sent.isEmpty()) {
        QCOMPARE(receivedWithin(*peer), QByteArray());
    } else {
        QByteArray got;
        // TCP may deliver the 5000 bytes in several pieces, so they are added up. Stopping at "at
        // least" rather than "exactly" leaves surplus bytes in got for the comparison to catch.
        QVERIFY(waitUntil([&] {
            got += peer->readAll();
            return got.size() >= sent.size();
        }));
        QCOMPARE(got, sent);
    }
}

void TestCliente::responsesAsTheyArrive_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one name") << QList<QByteArray>{"Jos\xE9"}
                              << QStringList{QStringLiteral("DATOS DEL EMPLEADO: José")};
    QTest::newRow("two answers arriving together are one")
        << QList<QByteArray>{"Uno", "Dos"} << QStringList{QStringLiteral("DATOS DEL EMPLEADO: UnoDos")};
    QTest::newRow("empty answer lists nothing") << QList<QByteArray>{""} << QStringList{};
    // 0x81 is unassigned in Windows-1252 and is shown as the replacement character; the letters
    // around it survive.
    QTest::newRow("byte with no character")
        << QList<QByteArray>{"A\x81Z"} << QStringList{QStringLiteral("DATOS DEL EMPLEADO: A\uFFFDZ")};
    QTest::newRow("blanks kept") << QList<QByteArray>{" x "}
                                 << QStringList{QStringLiteral("DATOS DEL EMPLEADO:  x ")};
}

void TestCliente::responsesAsTheyArrive()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QStringList, lines);
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    const QStringList before = logLines();

    // write() only fills the socket's buffer until the event loop runs, so "Uno" and "Dos" leave
    // together. Nothing in the bytes marks where an answer ends, and the window lists "UnoDos" as
    // one.
    for (const QByteArray &bytes : writes)
        peer->write(bytes);
    // A fixed wait instead of a wait for a line count: the empty row expects no line at all, and a
    // surplus line in the other rows must have time to show up.
    QTest::qWait(300);
    QCOMPARE(logLines().mid(before.size()), lines);
}

void TestCliente::consultarWithoutConnection()
{
    typeInto(edit("txtDatos"), QStringLiteral("A001"));
    QTest::mouseClick(button("cmdEnviar"), Qt::LeftButton);
    QCOMPARE(logLines(), QStringList{sinConexion});
    QVERIFY(edit("txtDatos")->text().isEmpty());
    // Asking without a connection must not open one by itself.
    QVERIFY(!m_server->waitForNewConnection(200));
}

void TestCliente::enterInTheAddressFieldPressesConsultar()
{
    QTest::mouseClick(edit("txtIPservidor"), Qt::LeftButton);
    typeInto(edit("txtIPservidor"), QStringLiteral("127.0.0.1"));
    QTest::keyClick(edit("txtIPservidor"), Qt::Key_Return);
    // "[Sin Conexión]" rather than "[Conectando..]" shows that Return here sent a request and
    // didn't connect, even with a valid address typed.
    QCOMPARE(logLines(), QStringList{sinConexion});
    QVERIFY(!m_server->waitForNewConnection(200));
}

void TestCliente::enterOnTheConnectButtonConnects()
{
    typeInto(edit("txtIPservidor"), QStringLiteral("127.0.0.1"));
    // With the focus on this button, Return presses it and not the default button, unlike in the
    // address field.
    button("cmdConectar")->setFocus();
    QTest::keyClick(button("cmdConectar"), Qt::Key_Return);
    QCOMPARE(logLines(), QStringList{conectando});
    QVERIFY(waitUntil([&] { return logLines().size() == 2; }));
    QCOMPARE(logLines().last(), conectado);
}

void TestCliente::connectingAnewClosesTheOldConnectionSilently()
{
    std::unique_ptr<QTcpSocket> first(connectWindow());
    QVERIFY(first);
    QTest::mouseClick(button("cmdConectar"), Qt::LeftButton);
    // The server's end of the first connection sees it end.
    QVERIFY(waitUntil([&] { return first->state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(waitUntil([&] { return m_server->hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> second(m_server->nextPendingConnection());
    // Two lines per attempt make four. A "[Sin Conexión]" for the connection that was replaced
    // would show up between them.
    QVERIFY(waitUntil([&] { return logLines().size() == 4; }));
    QCOMPARE(logLines(), (QStringList{conectando, conectado, conectando, conectado}));

    consultar(QStringLiteral("X"));
    QVERIFY(waitUntil([&] { return second->bytesAvailable() == 1; }));
    QCOMPARE(second->readAll(), QByteArray("X"));
}

void TestCliente::refusedAttemptIsNotListed()
{
    edit("txtPuerto")->setText(QString::number(closedPort()));
    pressConectar();
    // The log says nothing about a refusal, so the window's own socket is the only thing to wait
    // on. The short wait after it gives an unwanted line the chance to appear.
    auto *socket = m_window->findChild<QTcpSocket *>(QStringLiteral("Winsock2"));
    QVERIFY(waitUntil([&] { return socket->error() == QAbstractSocket::ConnectionRefusedError; }));
    QTest::qWait(100);
    QCOMPARE(logLines(), QStringList{conectando});
    consultar(QStringLiteral("A001"));
    QCOMPARE(logLines(), (QStringList{conectando, sinConexion}));

    // And a later attempt to a listening server goes through.
    edit("txtPuerto")->setText(QString::number(m_server->serverPort()));
    QVERIFY(connectWindow());
}

void TestCliente::connectingDoesNotBlockTheWindow()
{
    // A host name needs a lookup first; the window answers meanwhile.
    pressConectar(QStringLiteral("localhost"));
    QCOMPARE(logLines(), QStringList{conectando});
    consultar(QStringLiteral("A001"));
    // The request is turned down because the connection isn't up yet, but the attempt goes on: the
    // third line is "[Conectado!!]".
    QCOMPARE(logLines(), (QStringList{conectando, sinConexion}));
    QVERIFY(waitUntil([&] { return logLines().size() == 3; }));
    QCOMPARE(logLines().last(), conectado);
}

void TestCliente::connectingAgainWhileStillConnecting()
{
    pressConectar(QStringLiteral("localhost"));
    QTest::mouseClick(button("cmdConectar"), Qt::LeftButton);
    QCOMPARE(logLines(), (QStringList{conectando, conectando}));
    QVERIFY(waitUntil([&] { return logLines().size() == 3; }));
    QCOMPARE(logLines().last(), conectado);
    // Two attempts and one success make three lines; this gives a late "[Conectado!!]" from the
    // first attempt time to show.
    QTest::qWait(200);
    QCOMPARE(logLines().size(), 3);
    // The first attempt may have reached the server before it was dropped; only
    // one connection stays.
    QList<QTcpSocket *> reached;
    // Takes in newly accepted sockets on each round, since both attempts may arrive, and at
    // different times. Dropped ones stay in the list but no longer count as connected.
    QVERIFY(waitUntil([&] {
        while (m_server->hasPendingConnections())
            reached << m_server->nextPendingConnection();
        return std::count_if(
                   reached.cbegin(), reached.cend(),
                   [](QTcpSocket *s) { return s->state() == QAbstractSocket::ConnectedState; })
            == 1;
    }));
}

void TestCliente::emptyAddressLeavesTheWindowAsItWas()
{
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    pressConectar(QString());
    QCOMPARE(logLines(),
             (QStringList{conectando, conectado, QStringLiteral("[Escriba la dirección IP del servidor]")}));
    QCOMPARE(QApplication::focusWidget(), edit("txtIPservidor"));
    // The connection there was is still there.
    consultar(QStringLiteral("A1"));
    QVERIFY(waitUntil([&] { return peer->bytesAvailable() == 2; }));
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);
}

void TestCliente::unresolvableAddressIsSaid()
{
    pressConectar(QStringLiteral("no-such-host.invalid"));
    // The ".invalid" domain is reserved and never resolves, but a resolver may take long to say
    // so, hence the 30 seconds.
    QVERIFY(waitUntil([&] { return logLines().size() == 2; }, 30000));
    QCOMPARE(logLines(),
             (QStringList{conectando, QStringLiteral("[No se encuentra el servidor no-such-host.invalid]")}));
    consultar(QStringLiteral("A1"));
    QCOMPARE(logLines().last(), sinConexion);
    QVERIFY(connectWindow());
}

void TestCliente::closingTheWindowClosesTheConnection()
{
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    // The window object lives on until cleanup(), so it is the closing that must end the
    // connection, not the destructor.
    m_window->close();
    QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

void TestCliente::hugeResponseIsSurvived()
{
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    const QByteArray flood = Flood::chunk();
    peer->write(flood);

    // The window shows how the answer began and says that the rest was dropped;
    // each answer it takes is one line, a cut one followed by that notice.
    const QStringList lines = settledLog(*peer);
    QCOMPARE(lines.mid(0, 2), (QStringList{conectando, conectado}));
    QVERIFY2(lines.at(2).startsWith(
                 LogList::shownText(responsePrefix + Windows1252::toText(flood.left(100)))),
             qPrintable(lines.at(2).left(200)));
    QCOMPARE(lines.at(3), cutLine);
    // Takes an answer and, when there is one, its notice as a pair: with answer, notice, answer at
    // 2, 3 and 4, it checks 2, skips 3 and checks 4. Two notices in a row would fail, as the
    // second doesn't start with the prefix. value() gives an empty string past the end, so the
    // last line needs no special case.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QVERIFY2(lines.at(i).startsWith(responsePrefix), qPrintable(lines.at(i).left(200)));
        if (lines.value(i + 1) == cutLine)
            ++i;
    }
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("lstDatos"));
    // Flushed first, so that the items looked at below are up to date.
    list->findChild<LogList *>()->flush();
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(list->item(i)->text().size() < LogList::shownLength + 40);

    // Still usable: a request still goes out, and the next answer is shown whole.
    consultar(QStringLiteral("A1"));
    QVERIFY(waitUntil([&] { return peer->bytesAvailable() == 2; }));
    peer->write("Ana");
    QVERIFY(waitUntil([&] { return logLines().last() == responsePrefix + QStringLiteral("Ana"); }));
}

void TestCliente::oversizedResponses_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("lines");
    const QByteArray longest(ArrivalReader::keptBytes, 'x');
    const QString shown = LogList::shownText(responsePrefix + QString::fromLatin1(longest));
    // The two rows sit on either side of the limit: keptBytes bytes give one line, and one byte
    // more gives the same line followed by the notice.
    QTest::newRow("as long as is kept") << longest << QStringList{shown};
    QTest::newRow("one byte more") << longest + 'x' << QStringList{shown, cutLine};
}

void TestCliente::oversizedResponses()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, lines);
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    peer->write(response);
    // Leaves out the two lines of the connection itself. The short answer sent afterwards must be
    // listed whole, which shows that the dropping ends with the oversized answer.
    QCOMPARE(settledLog(*peer).mid(2), lines);
    peer->write("Ana");
    QVERIFY(waitUntil([&] { return logLines().last() == responsePrefix + QStringLiteral("Ana"); }));
}

void TestCliente::streamedHalfGibibyteKeepsMemoryBounded()
{
    std::unique_ptr<QTcpSocket> peer(connectWindow());
    QVERIFY(peer);
    // 500 MiB, or 524,288,000 bytes, worked out in 64 bits.
    const qint64 total = qint64(500) << 20;
    Flood flood = Flood::send(*peer, total);
    QCOMPARE(flood.sent, total);
    // Called for its waiting only: memory is sampled once the window has dealt with what was sent.
    settledLog(*peer);
    flood.sample();
    qInfo("resident memory after %lld MiB: %lld KiB more than before", total >> 20, flood.growthKiB());
    // Where memory can't be measured, the reason is logged and the limit isn't checked; the rest
    // of the test still runs. Elsewhere growth must stay below 64 MiB, about an eighth of what was
    // sent, so keeping the whole stream would fail.
    if (const char *why = ResidentMemory::unmeasurableReason())
        qInfo("%s", why);
    else
        QVERIFY2(flood.growthKiB() < 64 * 1024,
                 qPrintable(QStringLiteral("%1 KiB").arg(flood.growthKiB())));

    consultar(QStringLiteral("A1"));
    QVERIFY(waitUntil([&] { return peer->bytesAvailable() == 2; }));
    peer->write("Ana");
    QVERIFY(waitUntil([&] { return logLines().last() == responsePrefix + QStringLiteral("Ana"); }));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TIKORA_TEST_MAIN(TestCliente)
#include "tst_cliente.moc"
