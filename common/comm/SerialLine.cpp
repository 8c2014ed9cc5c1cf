#include "SerialLine.h"

#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "text/Windows1252.h"

#include <QFileInfo>
#include <QTimer>

namespace {

QString reasonFor(const QSerialPort &port, const QString &device)
{
    // Qt takes a lock file before it opens the device, so a device that is
    // absent may be reported as held by whoever holds a lock of that name.
    if (!QFileInfo::exists(device))
        return QStringLiteral("el dispositivo no existe");
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("el dispositivo no existe");
    case QSerialPort::PermissionError: {
        // Qt reports both a refused access and a port held by someone else as
        // a permission error; the file's own permissions tell them apart.
        const QFileInfo info(device);
        if (!(info.isReadable() && info.isWritable()))
            return QStringLiteral("no hay permiso para usarlo (el usuario debe pertenecer al grupo dialout)");
        return QStringLiteral("lo está usando otro programa");
    }
    case QSerialPort::OpenError:
        return QStringLiteral("ya está abierto");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("no es un puerto serie o no admite 9600,n,8,1");
    default:
        return port.errorString();
    }
}

} // namespace

QString SerialLine::defaultDeviceFor(int portNumber)
{
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QString SerialLine::deviceFor(int portNumber)
{
    const auto suite = SuiteSettings::open();
    const QString device =
        suite->value(QStringLiteral("serial/COM%1").arg(portNumber)).toString().trimmed();
    return device.isEmpty() ? defaultDeviceFor(portNumber) : device;
}

QString SerialLine::cannotOpenMessage(const QString &device, const QString &reason)
{
    return QStringLiteral("No se puede abrir el puerto serie %1: %2").arg(device, reason);
}

bool SerialLine::openPort(QSerialPort &port, const QString &device, QString *reason)
{
    const Settings line = settings();
    port.setPortName(device);
    port.setReadBufferSize(line.readBufferSize);
    if (!port.open(QIODevice::ReadWrite)) {
        if (reason)
            *reason = reasonFor(port, device);
        return false;
    }
    const bool configured = port.setBaudRate(line.baudRate) && port.setDataBits(line.dataBits)
        && port.setParity(line.parity) && port.setStopBits(line.stopBits)
        && port.setFlowControl(line.flowControl);
    if (!configured) {
        if (reason)
            *reason = reasonFor(port, device);
        port.close();
        return false;
    }
    // A pseudo-terminal or a bare three-wire adapter has no modem lines to set;
    // the line works all the same.
    if (!port.setDataTerminalReady(line.dataTerminalReady))
        port.clearError();
    return true;
}

SerialLine::SerialLine(QObject *parent)
    : SerialLine(nullptr, parent)
{
}

SerialLine::SerialLine(std::unique_ptr<SilenceFramer::Timer> timer, QObject *parent)
    : QObject(parent)
    , m_framer(timer ? new SilenceFramer(std::move(timer), this) : new SilenceFramer(this))
    , m_retry(new QTimer(this))
{
    // An unattended kiosk must come back by itself when its adapter is plugged in
    // again, or is plugged in after the program started.
    m_retry->setInterval(retryInterval);
    connect(m_retry, &QTimer::timeout, this, &SerialLine::retry);
    // The timer runs on real time; a test that moves the clock past the next try
    // sees it made at once.
    connect(Clock::instance(), &Clock::moved, this, [this] {
        if (m_retry->isActive() && Clock::steadyMs() >= m_nextTryMs)
            retry();
    });
    connect(m_framer, &SilenceFramer::messageReady, this,
            [this](const QByteArray &message) { Q_EMIT received(Windows1252::toText(message)); });
}

SerialLine::~SerialLine() = default;

bool SerialLine::isOpen() const
{
    return m_port && m_port->isOpen();
}

bool SerialLine::open()
{
    close();
    m_device = deviceFor(1);
    QString reason;
    if (!openDevice(&reason)) {
        m_status = cannotOpenMessage(m_device, reason);
        startRetries();
        return false;
    }
    return true;
}

bool SerialLine::openDevice(QString *reason)
{
    // A fresh port each time, whose signals are connected only once it is set
    // up, so that the set-up itself is no notification.
    auto *port = new QSerialPort(this);
    if (!openPort(*port, m_device, reason)) {
        delete port;
        return false;
    }
    m_port = port;
    m_status.clear();
    connect(port, &QSerialPort::readyRead, this, [this, port] { m_framer->notify(port->readAll()); });
    connect(port, &QSerialPort::bytesWritten, this, [this, port] {
        if (port->bytesToWrite() == 0)
            m_framer->notify({});
    });
    connect(port, &QSerialPort::errorOccurred, this, &SerialLine::portError);
    return true;
}

void SerialLine::retry()
{
    // The reason the window shows stays that of the first failure.
    if (!openDevice(nullptr)) {
        startRetries();
        return;
    }
    m_retry->stop();
    Q_EMIT reopened();
}

void SerialLine::startRetries()
{
    m_nextTryMs = Clock::steadyMs() + retryInterval.count();
    m_retry->start();
}

void SerialLine::close()
{
    m_retry->stop();
    closePort();
}

void SerialLine::closePort()
{
    m_framer->discard();
    if (!m_port)
        return;
    QSerialPort *port = std::exchange(m_port, nullptr);
    port->disconnect(this);
    port->close();
    port->deleteLater();
}

void SerialLine::portError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
        // The device is gone (an adapter unplugged, the other end of a
        // pseudo-terminal closed): its notifier would fire without end.
        closePort();
        startRetries();
        m_status = QStringLiteral("Se perdió la conexión con el puerto serie %1: el dispositivo "
                                  "se desconectó o dejó de responder")
                       .arg(m_device);
        Q_EMIT lost(m_status);
        return;
    }
    default:
        m_port->clearError();
        m_framer->notify({});
        return;
    }
}

bool SerialLine::write(QStringView text)
{
    return writeBytes(Windows1252::fromText(text));
}

bool SerialLine::writeBytes(const QByteArray &bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return false;
    if (m_port->write(bytes) != bytes.size())
        return false;
    Q_EMIT written(bytes);
    return true;
}
