#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class QTcpServer;

// The least a query server can do: one client at a time, every read answered
// at once, here with the same bytes. Sockets and listening as the query server
// window has them.
class EchoServer : public QObject
{
    Q_OBJECT

public:
    explicit EchoServer(QObject *parent = nullptr);

    bool listen(); // on any free port
    quint16 port() const;

protected:
    // What is written back for one read.
    virtual QByteArray answer(const QByteArray &request);

private:
    void acceptClient();

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
};
