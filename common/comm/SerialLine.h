#pragma once

#include "SilenceFramer.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringView>

#include <chrono>

#include <memory>

// The serial line between the kiosk and the lookup desk: the device that stands
// for serial port 1, the port opened with the line's settings, its notifications
// turned into whole messages by silence, and Windows-1252 text both ways.
//
// Every notification of the port counts alike (characters waiting, the transmit
// buffer drained, a line error): one that reads nothing takes part in a message
// as the empty text. Only a device that goes away ends the line, and then only
// until the device is back: a line that is meant to be open tries its device
// again every retryInterval, until it opens or close() is called.
class QTimer;

class SerialLine : public QObject
{
    Q_OBJECT

public:
    // The line settings, the same at both ends: "9600,n,8,1".
    struct Settings
    {
        qint32 baudRate = 9600;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
        bool dataTerminalReady = false;
        // Raw mode hands NUL bytes on; nothing is discarded on reception.
        bool keepNulBytes = true;
        qint64 readBufferSize = 1024;
    };
    static Settings settings() { return {}; }

    // The device of serial port n: key COM<n> of group "serial" in the suite's
    // settings, by default /dev/ttyS<n-1>.
    static QString deviceFor(int portNumber);
    static QString defaultDeviceFor(int portNumber);

    // Opens the device with the line settings. On failure the port stays closed
    // and the reason, in words, comes back.
    static bool openPort(QSerialPort &port, const QString &device, QString *reason);

    explicit SerialLine(QObject *parent = nullptr);
    SerialLine(std::unique_ptr<SilenceFramer::Timer> timer, QObject *parent);
    ~SerialLine() override;

    static constexpr std::chrono::milliseconds retryInterval{2000};

    // Opens serial port 1. On failure statusText() says why, and the line keeps
    // trying the device.
    bool open();
    // Closes the line for good: no more tries.
    void close();
    bool isOpen() const;
    QString device() const { return m_device; }
    // Why the line is not open ("No se puede abrir el puerto serie …"), or empty.
    QString statusText() const { return m_status; }

    // One write of the whole text, as Windows-1252 bytes.
    bool write(QStringView text);
    bool writeBytes(const QByteArray &bytes);

    static QString cannotOpenMessage(const QString &device, const QString &reason);

Q_SIGNALS:
    // One message, delimited by silence.
    void received(const QString &text);
    // Each write handed to the port, as it was written.
    void written(const QByteArray &bytes);
    // The device went away while open; the line is closed, and tries the device again.
    void lost(const QString &message);
    // The device is there again, after a failed open() or a loss; the line is open.
    void reopened();

private:
    bool openDevice(QString *reason);
    void closePort();
    void retry();
    void startRetries();
    void portError(QSerialPort::SerialPortError error);

    SilenceFramer *m_framer = nullptr;
    QTimer *m_retry = nullptr;
    qint64 m_nextTryMs = 0; // on Clock::steadyMs()
    QSerialPort *m_port = nullptr;
    QString m_device;
    QString m_status;
};
