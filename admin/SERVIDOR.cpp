#include "SERVIDOR.h"
#include "ui_SERVIDOR.h"

#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/Windows1252.h"
#include "ui/DatabaseWindow.h"
#include "ui/LogList.h"

#include <QCloseEvent>
#include <QHostAddress>
#include <QNetworkInterface>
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
    double seconds = SERVIDOR::defaultIdleSeconds;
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

const QString &SERVIDOR::notFoundAnswer()
{
    static const QString text = QStringLiteral("Número de control no existente");
    return text;
}

SERVIDOR::SERVIDOR(quint16 port, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::SERVIDOR>())
    , m_server(new QTcpServer(this))
    , m_idleTimer(new QTimer(this))
    , m_port(port)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    m_ui->txtDatos->hide();
    m_log = new LogList(m_ui->lstDatos);

    m_ui->txtIPservidor->setText(ownAddress());

    datDatos = new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this);
    m_store = DatabaseWindow::open(this);
    if (!m_store || !datDatos->open(m_store.get())) {
        // Without the database no request could be answered: better that clients
        // find nobody listening than wait for answers that never come.
        const QString reason = m_store ? datDatos->lastError().message()
                                       : EmployeeDatabase::displayName();
        log(QStringLiteral("[No se puede abrir la base de datos: %1]").arg(reason));
        return;
    }

    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &SERVIDOR::idleTimeout);
    connect(Clock::instance(), &Clock::moved, this, [this] {
        if (m_idleTimer->isActive())
            idleTimeout();
    });

    // One client at a time: a second one waits in no queue.
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &SERVIDOR::acceptClient);
    listen();
}

SERVIDOR::~SERVIDOR()
{
    closeSocket();
}

bool SERVIDOR::isListening() const
{
    return m_server->isListening();
}

void SERVIDOR::closeEvent(QCloseEvent *event)
{
    closeSocket();
    datDatos->close();
    QWidget::closeEvent(event);
}

void SERVIDOR::listen()
{
    if (!m_server->listen(QHostAddress::AnyIPv4, m_port)) {
        log(QStringLiteral("[No se puede escuchar en el puerto %1: %2]")
                .arg(m_port)
                .arg(m_server->errorString()));
        return;
    }
    // A free port picked for us stays ours when we listen again.
    m_port = m_server->serverPort();
    log(QStringLiteral("[Esperando Conexión]"));
}

void SERVIDOR::acceptClient()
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
    connect(socket, &QTcpSocket::readyRead, this, &SERVIDOR::answerRequest);
    connect(socket, &QTcpSocket::disconnected, this, &SERVIDOR::clientGone);
    // A reset or any other failure ends the conversation as a close would;
    // otherwise one abrupt client would leave the service deaf.
    connect(socket, &QTcpSocket::errorOccurred, this, &SERVIDOR::clientGone);

    QHostAddress peer = socket->peerAddress();
    bool isIPv4 = false;
    const quint32 v4 = peer.toIPv4Address(&isIPv4);
    if (isIPv4)
        peer = QHostAddress(v4);
    log(QStringLiteral("[Aceptado cliente %1 ]").arg(peer.toString()));
    startIdleLimit();
}

void SERVIDOR::startIdleLimit()
{
    // Read at every connection, so that a changed setting needs no new window.
    const IdleLimit limit = idleLimit();
    if (!limit.valid) {
        log(QStringLiteral("[El valor «%1» de inactividad en la configuración no es un número de "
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

void SERVIDOR::idleTimeout()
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

void SERVIDOR::answerRequest()
{
    if (!m_client)
        return;
    // Even the dropped rest of a request shows that the client is still there.
    m_lastHeardMs = Clock::steadyMs();
    const std::optional<ArrivalReader::Arrival> arrival = m_reader->read();
    if (!arrival)
        return;
    const QString request = Windows1252::toText(arrival->kept);
    log(QStringLiteral("Numero de control:") + request);
    if (arrival->cut) {
        // No control number is that long, and a lookup of its first part could
        // find somebody whose number merely begins the same way.
        log(QStringLiteral("[Solicitud de más de %1 bytes: el resto se descarta]").arg(ArrivalReader::keptBytes));
        answer(notFoundAnswer());
        return;
    }

    if (!datDatos->FindFirst(numConField, request)) {
        // The lookup itself failed: no name is known, so none is sent.
        log(QStringLiteral("[Error de la base de datos: %1]").arg(datDatos->lastError().message()));
        return;
    }
    // The name is read from the record, not through the hidden name field: laying
    // out a field's text at every find cost more than the find.
    answer(datDatos->NoMatch() ? notFoundAnswer() : datDatos->Fields(nombreField));
}

void SERVIDOR::answer(const QString &name)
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
    log(QStringLiteral("Nombre del empleado:") + name);
}

void SERVIDOR::clientGone()
{
    // Both the error and the close of one ending may arrive; the first one counts.
    if (!m_client)
        return;
    closeSocket();
    log(QStringLiteral("[Cliente Desconectado]"));
    listen();
}

void SERVIDOR::closeClient(const QString &why, bool dropUnsent)
{
    if (!m_client)
        return;
    log(why);
    // Answers that a client never took would otherwise wait for it in the
    // closing socket.
    if (dropUnsent) {
        m_client->disconnect(this);
        m_client->abort();
    }
    clientGone();
}

void SERVIDOR::closeSocket()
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

void SERVIDOR::log(const QString &line)
{
    m_log->append(line);
}

QString SERVIDOR::ownAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}
