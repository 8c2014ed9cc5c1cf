#include "QueryService.h"

#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "store/FieldConversion.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/Windows1252.h"

#include <QHostAddress>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <climits>
#include <cmath>

namespace {
const QString numConField = QStringLiteral("NumCon");
const QString nombreField = QStringLiteral("Nombre");

struct IdleLimit
{
    double seconds = QueryService::defaultIdleSeconds;
    bool valid = true;
    QString written; // the setting as it stands in the file
};

IdleLimit idleLimit()
{
    const QVariant value = SuiteSettings::open()->value(QStringLiteral("servidor/inactividad"));
    IdleLimit limit;
    if (!value.isValid())
        return limit;
    // A value with a comma reads as a list.
    limit.written = value.toStringList().join(QLatin1Char(','));
    bool ok = false;
    const double seconds = limit.written.trimmed().toDouble(&ok);
    if (ok && std::isfinite(seconds) && seconds >= 0)
        limit.seconds = seconds;
    else
        limit.valid = false;
    return limit;
}
} // namespace

const QString &QueryService::notFoundAnswer()
{
    static const QString text = QStringLiteral("Número de control no existente");
    return text;
}

QString QueryService::noDatabaseLine(const QString &reason)
{
    return QStringLiteral("[No se puede abrir la base de datos: %1]").arg(reason);
}

QueryService::QueryService(Store *store, quint16 port, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_datos(new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this))
    , m_server(new QTcpServer(this))
    , m_idleTimer(new QTimer(this))
    , m_port(port)
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &QueryService::idleTimeout);
    // A test that moves the clock past the limit need not wait for the timer.
    connect(Clock::instance(), &Clock::moved, this, [this] {
        if (m_idleTimer->isActive())
            idleTimeout();
    });
    // One client at a time: a second one waits in no queue.
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &QueryService::acceptClient);
}

QueryService::~QueryService()
{
    closeSocket();
}

void QueryService::start()
{
    if (!m_datos->open(m_store)) {
        Q_EMIT logged(noDatabaseLine(m_datos->lastError().message()));
        return;
    }
    listen();
}

void QueryService::stop()
{
    closeSocket();
    m_datos->close();
}

bool QueryService::isListening() const
{
    return m_server->isListening();
}

void QueryService::listen()
{
    if (!m_server->listen(QHostAddress::AnyIPv4, m_port)) {
        Q_EMIT logged(
            QStringLiteral("[No se puede escuchar en el puerto %1: %2]").arg(m_port).arg(m_server->errorString()));
        return;
    }
    // A free port picked for us stays ours when we listen again.
    m_port = m_server->serverPort();
    Q_EMIT logged(QStringLiteral("[Esperando Conexión]"));
}

void QueryService::acceptClient()
{
    QTcpSocket *socket = m_server->nextPendingConnection();
    // Stop listening before anything else, so nobody else gets in.
    while (m_server->hasPendingConnections())
        m_server->nextPendingConnection()->abort();
    m_server->close();
    if (!socket)
        return;

    socket->setParent(this);
    m_client = socket;
    m_reader.emplace(socket);
    connect(socket, &QTcpSocket::readyRead, this, &QueryService::answerRequest);
    connect(socket, &QTcpSocket::disconnected, this, &QueryService::clientGone);
    // A reset or any other failure ends the conversation as a close would;
    // otherwise one abrupt client would leave the service deaf.
    connect(socket, &QTcpSocket::errorOccurred, this, &QueryService::clientGone);

    QHostAddress peer = socket->peerAddress();
    bool isIPv4 = false;
    const quint32 v4 = peer.toIPv4Address(&isIPv4);
    if (isIPv4)
        peer = QHostAddress(v4);
    Q_EMIT logged(QStringLiteral("[Aceptado cliente %1 ]").arg(peer.toString()));
    startIdleLimit();
}

void QueryService::startIdleLimit()
{
    // Read at every connection, so that a changed setting needs no new window.
    const IdleLimit limit = idleLimit();
    if (!limit.valid) {
        Q_EMIT logged(QStringLiteral("[El valor «%1» de inactividad en la configuración no es un número de "
                                     "segundos; se usan %2]")
                          .arg(limit.written)
                          .arg(defaultIdleSeconds));
    }
    if (limit.seconds == 0) {
        m_idleTimer->stop();
        return;
    }
    // A timer waits at most INT_MAX milliseconds, some 24 days; a partial
    // millisecond still counts, so that no small value turns into never.
    m_idleMs = int(std::min(std::ceil(limit.seconds * 1000), double(INT_MAX)));
    m_idleSeconds = limit.seconds;
    m_lastHeardMs = Clock::steadyMs();
    m_idleTimer->start(m_idleMs);
}

void QueryService::idleTimeout()
{
    // The timer is not moved at every request, which would rearm it thousands of
    // times a second for a busy client; it wakes at the limit and looks when the
    // client was last heard.
    const qint64 silentMs = Clock::steadyMs() - m_lastHeardMs;
    if (silentMs < m_idleMs) {
        m_idleTimer->start(int(m_idleMs - silentMs));
        return;
    }
    closeClient(QStringLiteral("[El cliente no envió nada en %1 segundos: se cierra la conexión]")
                    .arg(QLocale().toString(m_idleSeconds)),
                false);
}

void QueryService::answerRequest()
{
    if (!m_client)
        return;
    // Even the dropped rest of a request shows that the client is still there.
    m_lastHeardMs = Clock::steadyMs();
    const std::optional<ArrivalReader::Arrival> arrival = m_reader->read();
    if (!arrival)
        return;
    const QString request = Windows1252::toText(arrival->kept);
    Q_EMIT logged(QStringLiteral("Numero de control:") + request);
    if (arrival->cut) {
        // No control number is that long, and a lookup of its first part could
        // find somebody whose number merely begins the same way.
        Q_EMIT logged(
            QStringLiteral("[Solicitud de más de %1 bytes: el resto se descarta]").arg(ArrivalReader::keptBytes));
        answer(notFoundAnswer());
        return;
    }

    // Only the name is read, into a row kept from one request to the next; the
    // find's read transaction still ends with it, so every answer is as fresh as
    // the file. A dismissed employee is answered as a number nobody has.
    StoreError error;
    if (!m_store->findFirstValue(Schema::datos(), numConField, request, nombreField, &m_found,
                                 &error, Schema::baja())) {
        // The lookup itself failed: no name is known, so none is sent.
        Q_EMIT logged(QStringLiteral("[Error de la base de datos: %1]").arg(error.message()));
        return;
    }
    answer(m_found.isValid() ? FieldConversion::toText(FieldKind::Text, m_found.value(0))
                             : notFoundAnswer());
}

void QueryService::answer(const QString &name)
{
    // Counted before this answer, so that one long name alone never closes a
    // client that reads.
    if (m_client->bytesToWrite() > unsentBytes) {
        closeClient(QStringLiteral("[El cliente no lee las respuestas: se cierra la conexión]"), true);
        return;
    }
    const QByteArray bytes = Windows1252::fromText(name);
    if (!bytes.isEmpty())
        m_client->write(bytes);
    Q_EMIT logged(QStringLiteral("Nombre del empleado:") + name);
}

void QueryService::clientGone()
{
    // Both the error and the close of one ending may arrive; the first one counts.
    if (!m_client)
        return;
    closeSocket();
    Q_EMIT logged(QStringLiteral("[Cliente Desconectado]"));
    listen();
}

void QueryService::closeClient(const QString &why, bool dropUnsent)
{
    if (!m_client)
        return;
    Q_EMIT logged(why);
    // Answers that a client never took would otherwise wait for it in the
    // closing socket.
    if (dropUnsent) {
        m_client->disconnect(this);
        m_client->abort();
    }
    clientGone();
}

void QueryService::closeSocket()
{
    m_idleTimer->stop();
    m_server->close();
    QTcpSocket *socket = m_client;
    if (!socket)
        return;
    m_client = nullptr;
    m_reader.reset();
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}
