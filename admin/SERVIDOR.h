#pragma once

#include "comm/ArrivalReader.h"
#include "comm/QueryPort.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWidget>

#include <memory>
#include <optional>

class QCloseEvent;
class QTcpServer;
class QTimer;

class LogList;
class RecordView;
class Store;

namespace Ui {
class SERVIDOR;
}

// The query server: while open it listens for one query client at a time, answers
// every control number it reads with that employee's name and logs each step.
// Since it serves one client at a time, a client that says nothing for the idle
// limit is closed, and so is one that lets its answers pile up unread: either
// would keep everybody else out. The window is unloaded when it is closed.
class SERVIDOR : public QWidget
{
    Q_OBJECT

public:
    // Text sent for a control number that no record has, so that the client never
    // gets the name of whoever was found before.
    static const QString &notFoundAnswer();

    // Answers not yet taken by a client that does not read, beyond what the
    // system holds for the connection; a client past it is closed.
    static constexpr qint64 unsentBytes = 1024 * 1024;
    // Setting [servidor] inactividad, in seconds; 0 is never.
    static constexpr int defaultIdleSeconds = 300;

    // Port 0 takes any free port; port() then tells which one was bound.
    explicit SERVIDOR(quint16 port = queryPort, QWidget *parent = nullptr);
    ~SERVIDOR() override;

    quint16 port() const { return m_port; }
    bool isListening() const;
    bool isServing() const { return m_client != nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void listen();
    void acceptClient();
    void answerRequest();
    void answer(const QString &name);
    void clientGone();
    void closeClient(const QString &why, bool dropUnsent);
    void closeSocket();
    void startIdleLimit();
    void idleTimeout();
    void log(const QString &line);
    static QString ownAddress();

    std::unique_ptr<Ui::SERVIDOR> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *datDatos = nullptr;
    LogList *m_log = nullptr;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    std::optional<ArrivalReader> m_reader;
    QTimer *m_idleTimer = nullptr;
    qint64 m_lastHeardMs = 0; // Clock::steadyMs()
    int m_idleMs = 0;
    double m_idleSeconds = 0;
    quint16 m_port;
};
