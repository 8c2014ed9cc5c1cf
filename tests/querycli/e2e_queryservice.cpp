/*
 * Runs the query client and the query server as two windows in one process and lets them talk over
 * loopback. init() fills the database and opens the server, openClient() adds clients set to the
 * server's port, and connect() and consultar() work them with clicks and keys as a user would.
 * Results are read from the lists in the windows: a test waits until a list has the expected
 * number of lines and then compares the lines. Both sides share one thread, so nothing moves on
 * unless the event loop runs.
 */
#include "DatabaseFixture.h"
#include "SERVIDOR.h"
#include "TestEnvironment.h"
#include "WindowLog.h"
#include "cliente.h"
#include "platform/SuiteSettings.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// The query client and the query server window talking to each other, as two
// programs would, over loopback.
class TestQueryService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void conversationOnBothWindows();
    void queries_data();
    void queries();
    void twoQuickRequestsAreAnsweredAsOne();
    void connectingAnewIsSeenByTheServer();
    void secondClientWaitsForTheFirst();
    void idleClientMakesRoomForTheNext();

private:
    cliente *openClient();
    static QStringList logOf(QWidget *window);
    static QLineEdit *edit(QWidget *window, const char *name);
    // Inside this class the name hides QObject::connect, which would have to be called with its
    // class name.
    void connect(cliente *client);
    static void consultar(cliente *client, const QString &text);

    std::unique_ptr<DatabaseFixture> m_db;
    // Turns null by itself if the window is deleted elsewhere, so that the delete in cleanup()
    // does no harm then.
    QPointer<SERVIDOR> m_server;
    // Owns the clients. The windows themselves do not move when the vector grows, so pointers from
    // openClient() stay valid until cleanup().
    std::vector<std::unique_ptr<cliente>> m_clients;
};

namespace {

// Types as a keyboard would, letters beyond ASCII included.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Asks again about every millisecond and runs the event loop in between, which is what lets client
// and server make progress. When the time is up it asks one last time, so a condition met during
// the final wait still counts.
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(1);
    }
    return true;
}

// Lines are compared letter by letter, so the blank before the closing bracket of the accepted
// line matters.
const QString esperando = QStringLiteral("[Esperando Conexión]");
const QString aceptado = QStringLiteral("[Aceptado cliente 127.0.0.1 ]");
const QString desconectado = QStringLiteral("[Cliente Desconectado]");
const QString conectando = QStringLiteral("[Conectando..]");
const QString conectado = QStringLiteral("[Conectado!!]");
const QString sinConexion = QStringLiteral("[Sin Conexión]");

} // namespace

void TestQueryService::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString noPassword;
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), noPassword);
    m_db->addEmployee(QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito"), noPassword);
    // The blanks belong to the key: the rows "blanks kept" and "blanks not added" in
    // queries_data() depend on them. The entry after it has no name, for the row that expects no
    // response line.
    m_db->addEmployee(QStringLiteral(" B02 "), QStringLiteral("Con blancos"), noPassword);
    m_db->addEmployee(QStringLiteral("V00"), QString(), noPassword);
    m_server = new SERVIDOR(0);
    m_server->show();
}

void TestQueryService::cleanup()
{
    // Removes the idle time that idleClientMakesRoomForTheNext() stores, which would otherwise cut
    // off silent clients in later tests.
    SuiteSettings::open()->remove(QStringLiteral("servidor"));
    // Clients are destroyed before the server, then the events still queued are handled, and the
    // database goes last, when no window is left that could ask it.
    m_clients.clear();
    delete m_server;
    QTest::qWait(0);
    m_db.reset();
}

cliente *TestQueryService::openClient()
{
    m_clients.push_back(std::make_unique<cliente>());
    cliente *client = m_clients.back().get();
    client->show();
    // Only warns, so the test goes on without an active window and fails later if it really needed
    // one.
    if (!QTest::qWaitForWindowActive(client))
        qWarning("the client window did not become active");
    // The port is asked from the running server, so no fixed number is shared between the two
    // sides.
    edit(client, "txtPuerto")->setText(QString::number(m_server->port()));
    return client;
}

QStringList TestQueryService::logOf(QWidget *window)
{
    return windowLog(window);
}

QLineEdit *TestQueryService::edit(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QLatin1String(name));
}

void TestQueryService::connect(cliente *client)
{
    // Several windows can be open at once, so the client is brought to the front before it is
    // given input. The address field is cleared explicitly, whatever it held before.
    client->activateWindow();
    QTest::mouseClick(edit(client, "txtIPservidor"), Qt::LeftButton);
    edit(client, "txtIPservidor")->clear();
    typeInto(edit(client, "txtIPservidor"), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(client->findChild<QPushButton *>(QStringLiteral("cmdConectar")), Qt::LeftButton);
}

// Sends with Enter and returns at once; the answer can only arrive when the caller lets the event
// loop run, usually through waitUntil().
void TestQueryService::consultar(cliente *client, const QString &text)
{
    QTest::mouseClick(edit(client, "txtDatos"), Qt::LeftButton);
    typeInto(edit(client, "txtDatos"), text);
    QTest::keyClick(edit(client, "txtDatos"), Qt::Key_Return);
}

void TestQueryService::conversationOnBothWindows()
{
    // Step by step, each window's list as it stands after the step.
    QCOMPARE(logOf(m_server), QStringList{esperando});

    cliente *client = openClient();
    connect(client);
    QCOMPARE(logOf(client), QStringList{conectando});

    // Each side notes the connection at its own moment, so both lists are waited for before either
    // is compared.
    QVERIFY(waitUntil([&] { return logOf(client).size() == 2 && logOf(m_server).size() == 2; }));
    QCOMPARE(logOf(m_server), (QStringList{esperando, aceptado}));
    QCOMPARE(logOf(client), (QStringList{conectando, conectado}));

    consultar(client, QStringLiteral("A001"));
    // The request line is there as soon as Enter is handled, without waiting for the server.
    QCOMPARE(logOf(client).last(), QStringLiteral("->A001"));
    // Four lines are the two of the connection, the request and the answer. The server writes its
    // own lines before the client can show the answer, so its list needs no wait.
    QVERIFY(waitUntil([&] { return logOf(client).size() == 4; }));
    QCOMPARE(logOf(m_server),
             (QStringList{esperando, aceptado, QStringLiteral("Numero de control:A001"),
                          QStringLiteral("Nombre del empleado:José Pérez")}));
    QCOMPARE(logOf(client),
             (QStringList{conectando, conectado, QStringLiteral("->A001"),
                          QStringLiteral("DATOS DEL EMPLEADO: José Pérez")}));

    // The client closes: the server notes it and listens again.
    client->close();
    // The end of a connection adds two lines to the server's four: the client is gone, and the
    // server waits again.
    QVERIFY(waitUntil([&] { return logOf(m_server).size() == 6; }));
    QCOMPARE(logOf(m_server).mid(4), (QStringList{desconectado, esperando}));

    // A new client; this time the server window closes instead.
    cliente *other = openClient();
    connect(other);
    QVERIFY(waitUntil([&] { return logOf(other).size() == 2; }));
    QCOMPARE(logOf(m_server).last(), aceptado);
    // With the roles changed, the client has to notice the end by itself and add a third line.
    m_server->close();
    QVERIFY(waitUntil([&] { return logOf(other).size() == 3; }));
    QCOMPARE(logOf(other), (QStringList{conectando, conectado, sinConexion}));
}

void TestQueryService::queries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QStringList>("clientLines");

    const QString notFound = QStringLiteral("Número de control no existente");
    // The key is stored in capitals, so the search ignores case for Ñ as well, while both lists
    // show the text as it was typed.
    QTest::newRow("accented letters")
        << QStringLiteral("ñu01") << QStringLiteral("Ñandú Éxito")
        << QStringList{QStringLiteral("->ñu01"), QStringLiteral("DATOS DEL EMPLEADO: Ñandú Éxito")};
    QTest::newRow("blanks kept") << QStringLiteral(" B02 ") << QStringLiteral("Con blancos")
                                 << QStringList{QStringLiteral("-> B02 "),
                                                QStringLiteral("DATOS DEL EMPLEADO: Con blancos")};
    // The only such key has a blank on each side, so without them nothing is found and the client
    // gets the message as its answer.
    QTest::newRow("blanks not added")
        << QStringLiteral("B02") << notFound
        << QStringList{QStringLiteral("->B02"), QStringLiteral("DATOS DEL EMPLEADO: ") + notFound};
    // The server still writes its line with nothing after the colon, but the client shows only its
    // own request.
    QTest::newRow("empty name gives no response line")
        << QStringLiteral("V00") << QString() << QStringList{QStringLiteral("->V00")};
}

void TestQueryService::queries()
{
    QFETCH(QString, typed);
    QFETCH(QString, serverName);
    QFETCH(QStringList, clientLines);

    cliente *client = openClient();
    connect(client);
    QVERIFY(waitUntil([&] { return logOf(client).size() == 2 && logOf(m_server).size() == 2; }));
    consultar(client, typed);
    // Waits for the server and not for the client, because the row with the empty name brings the
    // client no line to wait for.
    QVERIFY(waitUntil([&] { return logOf(m_server).size() == 4; }));
    QTest::qWait(200); // an answer, if any, has arrived by now
    QCOMPARE(logOf(m_server).mid(2),
             (QStringList{QStringLiteral("Numero de control:") + typed,
                          QStringLiteral("Nombre del empleado:") + serverName}));
    QCOMPARE(logOf(client).mid(2), clientLines);
}

void TestQueryService::twoQuickRequestsAreAnsweredAsOne()
{
    cliente *client = openClient();
    connect(client);
    QVERIFY(waitUntil([&] { return logOf(client).size() == 2 && logOf(m_server).size() == 2; }));

    // Two presses before the event loop runs: both leave in one send.
    edit(client, "txtDatos")->setText(QStringLiteral("A0"));
    // TCP keeps no borders between two sends: "A0" and "01" reach the server as "A001", which it
    // looks up as one number.
    client->findChild<QPushButton *>(QStringLiteral("cmdEnviar"))->click();
    edit(client, "txtDatos")->setText(QStringLiteral("01"));
    client->findChild<QPushButton *>(QStringLiteral("cmdEnviar"))->click();

    QVERIFY(waitUntil([&] { return logOf(client).size() == 5; }));
    // Leaves time for a second answer to turn up, which the comparison of the full lists would
    // then show.
    QTest::qWait(200);
    QCOMPARE(logOf(client).mid(2),
             (QStringList{QStringLiteral("->A0"), QStringLiteral("->01"),
                          QStringLiteral("DATOS DEL EMPLEADO: José Pérez")}));
    QCOMPARE(logOf(m_server).mid(2),
             (QStringList{QStringLiteral("Numero de control:A001"),
                          QStringLiteral("Nombre del empleado:José Pérez")}));
}

void TestQueryService::connectingAnewIsSeenByTheServer()
{
    cliente *client = openClient();
    connect(client);
    QVERIFY(waitUntil([&] { return logOf(client).size() == 2 && logOf(m_server).size() == 2; }));

    // Pressed while still connected, the button must end the old connection and open a new one.
    QTest::mouseClick(client->findChild<QPushButton *>(QStringLiteral("cmdConectar")), Qt::LeftButton);
    // The client repeats its two lines and has four. The server has five, because the end of the
    // first connection and the renewed waiting come between the two acceptances.
    QVERIFY(waitUntil([&] { return logOf(client).size() == 4 && logOf(m_server).size() == 5; }));
    QCOMPARE(logOf(client), (QStringList{conectando, conectado, conectando, conectado}));
    QCOMPARE(logOf(m_server), (QStringList{esperando, aceptado, desconectado, esperando, aceptado}));

    consultar(client, QStringLiteral("A001"));
    QVERIFY(waitUntil([&] { return logOf(client).size() == 6; }));
    QCOMPARE(logOf(client).last(), QStringLiteral("DATOS DEL EMPLEADO: José Pérez"));
}

// While one client is connected the server does not listen, so the second is refused rather than
// queued. It has to try again by itself once the first has left.
void TestQueryService::secondClientWaitsForTheFirst()
{
    cliente *first = openClient();
    connect(first);
    QVERIFY(waitUntil([&] { return logOf(first).size() == 2 && logOf(m_server).size() == 2; }));

    cliente *second = openClient();
    connect(second);
    auto *socket = second->findChild<QTcpSocket *>(QStringLiteral("Winsock2"));
    // The refusal is read from the socket because the client's list does not mention it: it still
    // has only its first line. The lost connection is noted when something is sent.
    QVERIFY(waitUntil([&] { return socket->error() == QAbstractSocket::ConnectionRefusedError; }));
    QCOMPARE(logOf(second), QStringList{conectando});
    consultar(second, QStringLiteral("A001"));
    QCOMPARE(logOf(second), (QStringList{conectando, sinConexion}));
    QCOMPARE(logOf(m_server), (QStringList{esperando, aceptado}));

    first->close();
    // Connecting before the server listens again would only be refused once more.
    QVERIFY(waitUntil([&] { return m_server->isListening(); }));
    connect(second);
    // Four lines: the failed attempt, the note of no connection, the new attempt and its success.
    QVERIFY(waitUntil([&] { return logOf(second).size() == 4; }));
    QCOMPARE(logOf(second).last(), conectado);
    consultar(second, QStringLiteral("A001"));
    QVERIFY(waitUntil([&] { return logOf(second).size() == 6; }));
    QCOMPARE(logOf(second).last(), QStringLiteral("DATOS DEL EMPLEADO: José Pérez"));
    QCOMPARE(logOf(m_server),
             (QStringList{esperando, aceptado, desconectado, esperando, aceptado,
                          QStringLiteral("Numero de control:A001"),
                          QStringLiteral("Nombre del empleado:José Pérez")}));
}

// A client left connected and silent no longer keeps the next one out: the
// server closes it, and the window says so as for any end of the server's.
void TestQueryService::idleClientMakesRoomForTheNext()
{
    // Stored when the server window is already open but before a client connects, so the server
    // has to pick the value up after its start.
    SuiteSettings::open()->setValue(QStringLiteral("servidor/inactividad"), QStringLiteral("0.5"));
    cliente *idle = openClient();
    connect(idle);
    QVERIFY(waitUntil([&] { return logOf(idle).size() == 2 && logOf(m_server).size() == 2; }));
    consultar(idle, QStringLiteral("A001"));
    // The client is served first and falls silent afterwards, so the limit also applies to one
    // that has already sent something.
    QVERIFY(waitUntil([&] { return logOf(idle).size() == 4; }));

    QVERIFY(waitUntil([&] { return logOf(idle).size() == 5; }));
    QCOMPARE(logOf(idle).last(), sinConexion);
    const QStringList serverLines = logOf(m_server);
    // Seven lines: four from the connection and the query, then the reason, the disconnection and
    // the renewed waiting. Of the reason only the beginning is compared.
    QCOMPARE(serverLines.size(), 7);
    QVERIFY2(serverLines.at(4).startsWith(QStringLiteral("[El cliente no envió nada en ")),
             qPrintable(serverLines.at(4)));
    QCOMPARE(serverLines.mid(5), (QStringList{desconectado, esperando}));

    // A full query by another client shows that the server is really free again and not just
    // listening.
    cliente *next = openClient();
    connect(next);
    QVERIFY(waitUntil([&] { return logOf(next).size() == 2; }));
    consultar(next, QStringLiteral("ñu01"));
    QVERIFY(waitUntil([&] { return logOf(next).size() == 4; }));
    QCOMPARE(logOf(next).last(), QStringLiteral("DATOS DEL EMPLEADO: Ñandú Éxito"));
}

TIKORA_TEST_MAIN(TestQueryService)
#include "e2e_queryservice.moc"
