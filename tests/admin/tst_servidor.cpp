#include "DatabaseFixture.h"
#include "SERVIDOR.h"
#include "TestEnvironment.h"
#include "WindowLog.h"
#include "store/Store.h"
#include "mdiAdministrador.h"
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

#include <sys/socket.h>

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
    void manyConnectAndCloseCycles();
    void closingTheWindowEndsTheConnectionAndTheListening();
    void portThatCannotBeListenedOnIsLogged();
    void privilegedPortWithoutTheRightIsLogged();
    void missingDatabaseListensNot();
    void failedLookupSendsNoName();
    void menuOpensTheWindowOnce();

private:
    SERVIDOR *openWindow(quint16 port = 0);
    QStringList logLines() const;
    std::unique_ptr<QTcpSocket> connectPeer();

    std::unique_ptr<DatabaseFixture> m_db;
    QPointer<SERVIDOR> m_window;
};

namespace {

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

// Reads from the peer until at least `count` bytes came, or a second passes
// without more (the server never sends unasked, so silence is the answer).
QByteArray readFrom(QTcpSocket &peer, qsizetype count)
{
    QByteArray got;
    waitUntil([&] {
        got += peer.readAll();
        return got.size() >= count;
    }, 3000);
    return got;
}

// Everything the server sends within a short while.
QByteArray drain(QTcpSocket &peer)
{
    QTest::qWait(200);
    return peer.readAll();
}

// Closing with a zero linger time makes the kernel send a reset instead of an
// orderly end.
void resetConnection(QTcpSocket &peer)
{
    const linger noLinger{1, 0};
    ::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    peer.abort();
}

QByteArray wire(const QString &text)
{
    return Windows1252::fromText(text);
}

const QString waiting = QStringLiteral("[Esperando Conexión]");
const QString accepted = QStringLiteral("[Aceptado cliente 127.0.0.1 ]");
const QString gone = QStringLiteral("[Cliente Desconectado]");

} // namespace

void TestServidor::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString noPassword;
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), noPassword);
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Segundo con el mismo número"), noPassword);
    m_db->addEmployee(QStringLiteral("ÑU01"), QStringLiteral("Ñandú Éxito"), noPassword);
    m_db->addEmployee(QStringLiteral(" B02 "), QStringLiteral("Con blancos"), noPassword);
    m_db->addEmployee(QStringLiteral("B02"), QStringLiteral("Sin blancos"), noPassword);
    m_db->addEmployee(QStringLiteral("Q\"1'"), QStringLiteral("O'Brien \"El Toro\""), noPassword);
    m_db->addEmployee(QStringLiteral("V00"), QString(), noPassword);
    m_db->addRecord(QStringLiteral("tbDatos"), {{QStringLiteral("NumCon"), QStringLiteral("N00")}});
    m_db->addEmployee(QStringLiteral("A0"), QStringLiteral("Sólo A0"), noPassword);
    m_db->addEmployee(QStringLiteral("01"), QStringLiteral("Sólo 01"), noPassword);
    MessageBox::takeShown();
}

void TestServidor::cleanup()
{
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
    if (!waitUntil([&] { return peer->state() == QAbstractSocket::ConnectedState && m_window->isServing(); }))
        return nullptr;
    return peer;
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
    QCOMPARE(logLines().last(), QStringLiteral("[Aceptado cliente %1 ]").arg(shown));
}

void TestServidor::conversationLineByLine()
{
    openWindow();
    QCOMPARE(logLines(), QStringList{waiting});

    auto peer = connectPeer();
    QVERIFY(peer);
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));
    QVERIFY(!m_window->isListening());

    peer->write(wire(QStringLiteral("A001")));
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
    QCOMPARE(logLines(), (QStringList{waiting, accepted, QStringLiteral("Numero de control:A001"),
                                      QStringLiteral("Nombre del empleado:José Pérez")}));

    // Any number of requests on the same connection, answered in order.
    peer->write(wire(QStringLiteral("ÑU01")));
    QCOMPARE(readFrom(*peer, 11), wire(QStringLiteral("Ñandú Éxito")));

    peer->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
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
        QTest::newRow(row.name) << row.request << wire(row.loggedName) << row.loggedRequest << row.loggedName;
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
    QVERIFY(waitUntil([&] { return logLines().size() == 4; }));
    QCOMPARE(logLines().mid(2), (QStringList{QStringLiteral("Numero de control:") + loggedRequest,
                                             QStringLiteral("Nombre del empleado:") + loggedName}));
    // An empty name is zero bytes: nothing at all arrives.
    QCOMPARE(response.isEmpty() ? drain(*peer) : readFrom(*peer, response.size()), response);
    QCOMPARE(drain(*peer), QByteArray());
}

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
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
    QCOMPARE(drain(*peer), QByteArray());
    QCOMPARE(logLines().mid(2), (QStringList{QStringLiteral("Numero de control:A001"),
                                             QStringLiteral("Nombre del empleado:José Pérez")}));
}

void TestServidor::secondClientRefusedWhileOneIsServed()
{
    openWindow();
    auto first = connectPeer();
    QVERIFY(first);

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, m_window->port());
    QVERIFY(waitUntil([&] { return second.error() == QAbstractSocket::ConnectionRefusedError; }));
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));

    // The first one is still served.
    first->write("B02");
    QCOMPARE(readFrom(*first, 11), QByteArray("Sin blancos"));

    first->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    QCOMPARE(logLines().mid(4), (QStringList{gone, waiting}));

    second.connectToHost(QHostAddress::LocalHost, m_window->port());
    QVERIFY(waitUntil([&] { return second.state() == QAbstractSocket::ConnectedState && m_window->isServing(); }));
    QCOMPARE(logLines().last(), accepted);
    second.write("A001");
    QCOMPARE(readFrom(second, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::abruptEndsListenAgain_data()
{
    QTest::addColumn<QByteArray>("sentBefore");
    QTest::newRow("reset while idle") << QByteArray();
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
        peer->flush();
    }
    resetConnection(*peer);

    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    const QStringList lines = logLines();
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{gone, waiting}));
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
    QTest::qWait(500);
    QVERIFY(m_window->isServing());
    QCOMPARE(logLines(), (QStringList{waiting, accepted}));

    silent->disconnectFromHost();
    QVERIFY(waitUntil([&] { return m_window->isListening(); }));
    QCOMPARE(logLines().mid(2), (QStringList{gone, waiting}));
}

void TestServidor::badRequestsAreSurvived_data()
{
    QTest::addColumn<QByteArray>("request");
    QByteArray everyByte;
    for (int b = 0; b <= 0xFF; ++b)
        everyByte.append(char(b));
    QTest::newRow("every byte") << everyByte;
    QTest::newRow("one mebibyte") << QByteArray(1 << 20, '7');
    QByteArray mixed;
    while (mixed.size() < (1 << 20))
        mixed += everyByte;
    QTest::newRow("one mebibyte of every byte") << mixed;
}

void TestServidor::badRequestsAreSurvived()
{
    QFETCH(QByteArray, request);
    const QString prefix = QStringLiteral("Numero de control:");
    const QByteArray notFound = wire(QStringLiteral("Número de control no existente"));

    openWindow();
    auto peer = connectPeer();
    QVERIFY(peer);
    peer->write(request);

    // However it arrives, every byte is read and logged, and every arrival gets
    // exactly one answer.
    QString logged;
    int arrivals = 0;
    QByteArray answers;
    QVERIFY(waitUntil([&] {
        answers += peer->readAll();
        logged.clear();
        arrivals = 0;
        for (const QString &line : logLines()) {
            if (line.startsWith(prefix)) {
                logged += line.mid(prefix.size());
                ++arrivals;
            }
        }
        return logged.size() == request.size() && answers.size() == arrivals * notFound.size();
    }, 60000));
    QCOMPARE(logged, Windows1252::toText(request));
    // What the window draws stays short enough to repaint at once.
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("lstDatos"));
    list->findChild<LogList *>()->flush();
    QCOMPARE(list->count(), int(logLines().size()));
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(list->item(i)->text().size() < LogList::shownLength + 40);
    QCOMPARE(answers, notFound.repeated(arrivals));
    QVERIFY(m_window->isServing());

    // Still answering, correctly, on the same connection.
    peer->write("A001");
    QCOMPARE(readFrom(*peer, 10), wire(QStringLiteral("José Pérez")));
}

void TestServidor::manyConnectAndCloseCycles()
{
    openWindow();
    for (int i = 0; i < 1000; ++i) {
        auto peer = connectPeer();
        QVERIFY2(peer, qPrintable(QString::number(i)));
        peer->disconnectFromHost();
        QVERIFY2(waitUntil([&] { return m_window->isListening(); }), qPrintable(QString::number(i)));
    }
    const QStringList lines = logLines();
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
    QVERIFY(lines.first().size() > expectedStart.size() + 1); // a reason is given
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestServidor::privilegedPortWithoutTheRightIsLogged()
{
    QTcpServer probe;
    if (probe.listen(QHostAddress::AnyIPv4, queryPort))
        QSKIP("this process may listen on port 1007");
    openWindow(queryPort);
    QVERIFY(!m_window->isListening());
    QVERIFY2(logLines().first().startsWith(QStringLiteral("[No se puede escuchar en el puerto 1007: ")),
             qPrintable(logLines().first()));
}

void TestServidor::missingDatabaseListensNot()
{
    m_db.reset();
    DatabaseFixture::removeFiles();
    openWindow();
    QVERIFY(!m_window->isListening());
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().startsWith(QStringLiteral("[No se puede abrir la base de datos")));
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
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE tbDatos RENAME TO tbDatosAparte")));
    peer->write("A001");
    QVERIFY(waitUntil([&] { return logLines().size() == 6; }));
    QCOMPARE(logLines().at(4), QStringLiteral("Numero de control:A001"));
    QVERIFY2(logLines().at(5).startsWith(QStringLiteral("[Error de la base de datos: ")), qPrintable(logLines().at(5)));
    // Neither the name found before nor anything else goes out.
    QCOMPARE(drain(*peer), QByteArray());
    QVERIFY(m_window->isServing());
}

void TestServidor::menuOpensTheWindowOnce()
{
    mdiAdministrador main;
    main.show();
    auto *menuItem = main.findChild<QAction *>(QStringLiteral("mnuInternet"));
    QVERIFY(menuItem);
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
    m_window = servidores().first();
    // It listens on the query port itself, or says why it cannot; either way once.
    QCOMPARE(m_window->port(), queryPort);
    QCOMPARE(MessageBox::takeShown().size(), 0);
    const QStringList before = logLines();
    QCOMPARE(before.size(), 1);

    menuItem->trigger();
    QCOMPARE(servidores().size(), 1);
    QCOMPARE(servidores().first(), m_window.data());
    QCOMPARE(logLines(), before);

    // Closed, it starts afresh at the next choice.
    m_window->close();
    QVERIFY(waitUntil([&] { return m_window.isNull(); }));
    menuItem->trigger();
    QCOMPARE(servidores().size(), 1);
    m_window = servidores().first();
    QCOMPARE(logLines(), before);
}

TIKORA_TEST_MAIN(TestServidor)
#include "tst_servidor.moc"
