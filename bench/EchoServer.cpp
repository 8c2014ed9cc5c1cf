/*
 * Takes a single TCP client, writes back what answer() makes of each read, and stops listening
 * once that client is accepted, so port() has to be asked before then.
 */
#include "EchoServer.h"

#include <QHostAddress>
#include <QTcpServer>

EchoServer::EchoServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &EchoServer::acceptClient);
}

bool EchoServer::listen()
{
    return m_server->listen(QHostAddress::AnyIPv4, 0);
}

quint16 EchoServer::port() const
{
    return m_server->serverPort();
}

void EchoServer::acceptClient()
{
    QTcpSocket *socket = m_server->nextPendingConnection();
    m_server->close();
    if (!socket)
        return;
    socket->setParent(this);
    m_client = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const QByteArray bytes = socket->readAll();
        if (!bytes.isEmpty())
            socket->write(answer(bytes));
    });
    // Frees the socket once the client leaves; m_client, a QPointer, then turns null by itself.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray EchoServer::answer(const QByteArray &request)
{
    return request;
}
