#include "RawQueryServer.h"

#include "text/Windows1252.h"

#include <QHostAddress>
#include <QTcpServer>

RawQueryServer::RawQueryServer(const QString &databasePath, QObject *parent)
    : QObject(parent)
    , m_db(databasePath)
    , m_find(std::make_unique<RawDatabase::Statement>(
          m_db, QStringLiteral("SELECT Nombre, rowid, * FROM tbDatos WHERE NumCon = ? LIMIT 1")))
    , m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &RawQueryServer::acceptClient);
}

RawQueryServer::~RawQueryServer() = default;

bool RawQueryServer::listen()
{
    return m_server->listen(QHostAddress::AnyIPv4, 0);
}

quint16 RawQueryServer::port() const
{
    return m_server->serverPort();
}

void RawQueryServer::acceptClient()
{
    QTcpSocket *socket = m_server->nextPendingConnection();
    m_server->close();
    if (!socket)
        return;
    socket->setParent(this);
    m_client = socket;
    connect(socket, &QTcpSocket::readyRead, this, &RawQueryServer::answer);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void RawQueryServer::answer()
{
    const QByteArray bytes = m_client->readAll();
    if (bytes.isEmpty())
        return;
    m_find->bind(1, Windows1252::toText(bytes));
    QString name;
    if (m_find->step()) {
        for (int c = 1; c < m_find->columnCount(); ++c)
            m_find->readText16(c);
        name = m_find->text16(0);
    }
    m_find->reset();
    m_client->write(Windows1252::fromText(name));
}
