#pragma once

#include <QObject>
#include <QString>

class QLocalSocket;
class QTcpSocket;
class QTimer;

// Whether a server address takes a connection at all, found on the event loop:
// opening the database itself waits on the one thread until it connects or
// fails, up to the connection's whole timeout, while a host that drops every
// packet is out of reach. A TCP address is tried at its host and port (5432
// unless given), a socket folder at the server's socket in it; the try gives up
// after its own short timer. An address with nothing to try (a file, no host,
// several hosts) counts as reachable: the open then answers for itself.
class ServerProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 3000;

    explicit ServerProbe(QObject *parent = nullptr);
    ~ServerProbe() override;

    // Begins a try; finished comes from the event loop, never from inside this
    // call. A try still under way is given up for the new one.
    void start(const QString &location, int timeoutMs = defaultTimeoutMs);
    bool isRunning() const { return m_running; }

    // Where a try at the address goes: "host:port", or the socket's path; empty
    // when there is nothing to try.
    static QString target(const QString &location);

Q_SIGNALS:
    void finished(bool reachable);

private:
    void finish(quint64 attempt, bool reachable);
    void drop();

    QTcpSocket *m_tcp = nullptr;
    QLocalSocket *m_local = nullptr;
    QTimer *m_timer;
    bool m_running = false;
    quint64 m_try = 0;
};
