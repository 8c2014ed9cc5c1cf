#pragma once

#include "comm/QueryPort.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QTcpServer;

class LogList;
class RecordView;
class Store;

namespace Ui {
class SERVIDOR;
}

// The query server: while open it listens for one query client at a time, answers
// every control number it reads with that employee's name and logs each step.
// The window is unloaded when it is closed.
class SERVIDOR : public QWidget
{
    Q_OBJECT

public:
    // Text sent for a control number that no record has, so that the client never
    // gets the name of whoever was found before.
    static const QString &notFoundAnswer();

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
    void clientGone();
    void closeSocket();
    void log(const QString &line);
    static QString ownAddress();

    std::unique_ptr<Ui::SERVIDOR> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *datDatos = nullptr;
    LogList *m_log = nullptr;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    quint16 m_port;
};
