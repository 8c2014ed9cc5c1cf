#include "StalledListener.h"
#include "TestFolders.h"
#include "journal/ServerProbe.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

enum class Peer { None, TcpListening, TcpClosed, TcpStalled, SocketListening, SocketMissing };
Q_DECLARE_METATYPE(Peer)

// The try that tells, without waiting on the one thread, whether a server's
// address takes a connection: real listeners on loopback and in a socket folder.
class TestServerProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheEventLoop_data();
    void answersFromTheEventLoop();
    void newerTryReplacesOneUnderWay();
};

void TestServerProbe::answersFromTheEventLoop_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<bool>("reachable");

    QTest::newRow("a server listening on TCP") << Peer::TcpListening << true;
    QTest::newRow("a TCP port nobody listens on") << Peer::TcpClosed << false;
    QTest::newRow("a host that drops the request") << Peer::TcpStalled << false;
    QTest::newRow("the server's socket in its folder") << Peer::SocketListening << true;
    QTest::newRow("a socket folder without the server") << Peer::SocketMissing << false;
    // Nothing to try: the open answers for itself, and at once.
    QTest::newRow("a file") << Peer::None << true;
}

void TestServerProbe::answersFromTheEventLoop()
{
    QFETCH(Peer, peer);
    QFETCH(bool, reachable);

    QTcpServer tcp;
    QLocalServer local;
    std::unique_ptr<StalledListener> stalled;
    QTemporaryDir folder(TestFolders::root() + QStringLiteral("/socket-XXXXXX"));
    QVERIFY(folder.isValid());
    QString location;
    QString target;
    switch (peer) {
    case Peer::None:
        location = folder.filePath(QStringLiteral("Tikora.sqlite"));
        break;
    case Peer::TcpListening:
    case Peer::TcpClosed:
        QVERIFY(tcp.listen(QHostAddress::LocalHost));
        location = QStringLiteral("postgresql://tikora@127.0.0.1:%1/tikora").arg(tcp.serverPort());
        target = QStringLiteral("127.0.0.1:%1").arg(tcp.serverPort());
        if (peer == Peer::TcpClosed)
            tcp.close();
        break;
    case Peer::TcpStalled:
        stalled = std::make_unique<StalledListener>();
        QVERIFY2(stalled->stalls(), "the loopback listener took every connection");
        location = stalled->url();
        target = QStringLiteral("127.0.0.1:%1").arg(stalled->port());
        break;
    case Peer::SocketListening:
    case Peer::SocketMissing:
        // No port given: the server's own default, in the socket's name too.
        location = QStringLiteral("postgresql:///tikora?host=%1&user=tikora").arg(folder.path());
        target = folder.filePath(QStringLiteral(".s.PGSQL.5432"));
        if (peer == Peer::SocketListening)
            QVERIFY2(local.listen(target), qPrintable(local.errorString()));
        break;
    }
    QCOMPARE(ServerProbe::target(location), target);

    ServerProbe probe;
    QSignalSpy finished(&probe, &ServerProbe::finished);
    probe.start(location, 1000);
    // Never from inside the call, which a window or the forwarder makes in the
    // middle of its own work.
    QVERIFY(probe.isRunning());
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), reachable);
    QVERIFY(!probe.isRunning());
    // No second word, from a socket or the timer, after the answer.
    QTest::qWait(1200);
    QCOMPARE(finished.size(), 1);
}

// A try started while one waits at a stalled host answers for the new address
// alone: the old one's timer does not come back as its answer.
void TestServerProbe::newerTryReplacesOneUnderWay()
{
    StalledListener stalled;
    QVERIFY2(stalled.stalls(), "the loopback listener took every connection");
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress::LocalHost));

    ServerProbe probe;
    QSignalSpy finished(&probe, &ServerProbe::finished);
    probe.start(stalled.url(), 300);
    probe.start(QStringLiteral("postgresql://tikora@127.0.0.1:%1/tikora").arg(tcp.serverPort()), 5000);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QTest::qWait(600);
    QCOMPARE(finished.size(), 1);
}

TIKORA_TEST_MAIN_GUILESS(TestServerProbe)
#include "tst_serverprobe.moc"
