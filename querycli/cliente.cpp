#include "cliente.h"
#include "ui_cliente.h"

#include "comm/QueryPort.h"
#include "text/Windows1252.h"
#include "ui/LogList.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <cmath>

cliente::cliente(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::cliente>())
    , Winsock2(new QTcpSocket(this))
    , m_reader(Winsock2)
{
    m_ui->setupUi(this);
    Winsock2->setObjectName(QStringLiteral("Winsock2"));
    setFixedSize(size());
    m_ui->txtPuerto->hide();
    m_ui->Label2->hide();
    m_ui->Label3->hide();
    m_log = new LogList(m_ui->lstDatos);

    m_ui->txtIPservidor->setText(m_remoteHost);
    m_ui->txtPuerto->setText(QString::number(queryPort));

    connect(m_ui->cmdConectar, &QPushButton::clicked, this, &cliente::connectToServer);
    connect(m_ui->cmdEnviar, &QPushButton::clicked, this, &cliente::sendRequest);
    connect(Winsock2, &QTcpSocket::connected, this, [this] { log(QStringLiteral("[Conectado!!]")); });
    connect(Winsock2, &QTcpSocket::readyRead, this, &cliente::showResponse);
    connect(Winsock2, &QTcpSocket::disconnected, this, &cliente::serverClosed);
    connect(Winsock2, &QTcpSocket::errorOccurred, this, &cliente::connectionFailed);

    m_ui->txtIPservidor->setFocus();
}

cliente::~cliente()
{
    closeSocket();
}

void cliente::closeEvent(QCloseEvent *event)
{
    closeSocket();
    QDialog::closeEvent(event);
}

void cliente::keyPressEvent(QKeyEvent *event)
{
    // Escape would close a dialog; this window closes only by its close button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void cliente::connectToServer()
{
    const QString host = m_ui->txtIPservidor->text();
    if (host.isEmpty()) {
        // Nothing to connect to; whatever connection there is stays.
        log(QStringLiteral("[Escriba la dirección IP del servidor]"));
        m_ui->txtIPservidor->setFocus();
        return;
    }

    closeSocket();
    m_reader.reset();
    m_remoteHost = host;
    const double port = std::floor(m_ui->txtPuerto->text().toDouble());
    Winsock2->connectToHost(m_remoteHost, quint16(port >= 0 && port <= 65535 ? port : 0));
    log(QStringLiteral("[Conectando..]"));
}

void cliente::sendRequest()
{
    const QString request = m_ui->txtDatos->text();
    if (Winsock2->state() == QAbstractSocket::ConnectedState) {
        const QByteArray bytes = Windows1252::fromText(request);
        if (!bytes.isEmpty())
            Winsock2->write(bytes);
        log(QStringLiteral("->") + request);
    } else {
        log(QStringLiteral("[Sin Conexión]"));
    }
    m_ui->txtDatos->clear();
}

void cliente::showResponse()
{
    // A server that floods the window gets its first bytes shown, not all of them kept.
    const std::optional<ArrivalReader::Arrival> arrival = m_reader.read();
    if (!arrival)
        return;
    log(QStringLiteral("DATOS DEL EMPLEADO: ") + Windows1252::toText(arrival->kept));
    if (arrival->cut)
        log(QStringLiteral("[Respuesta de más de %1 bytes: el resto se descarta]").arg(ArrivalReader::keptBytes));
}

void cliente::serverClosed()
{
    if (!m_closingOurselves)
        log(QStringLiteral("[Sin Conexión]"));
}

void cliente::connectionFailed(QAbstractSocket::SocketError error)
{
    // A refused or unreachable server is left unreported: the next "Consultar"
    // says there is no connection. A name that leads nowhere is worth saying,
    // since no later attempt can succeed with it.
    if (error == QAbstractSocket::HostNotFoundError)
        log(QStringLiteral("[No se encuentra el servidor %1]").arg(m_remoteHost));
}

void cliente::closeSocket()
{
    // An orderly close, so that the server hears the end; whatever could not be
    // sent by then is dropped, since the next attempt needs the socket at once.
    m_closingOurselves = true;
    Winsock2->disconnectFromHost();
    if (Winsock2->state() != QAbstractSocket::UnconnectedState)
        Winsock2->abort();
    m_closingOurselves = false;
}

void cliente::log(const QString &line)
{
    m_log->append(line);
}
