#pragma once

#include "comm/ArrivalReader.h"

#include <QDialog>
#include <QTcpSocket>

#include <memory>

class QCloseEvent;
class QKeyEvent;

class LogList;

namespace Ui {
class cliente;
}

// The query client: connects to the company's query server, sends control numbers
// and lists what comes back. A dialog for its default button: Enter in any field
// presses "Consultar".
class cliente : public QDialog
{
    Q_OBJECT

public:
    explicit cliente(QWidget *parent = nullptr);
    ~cliente() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void connectToServer();
    void sendRequest();
    void showResponse();
    void serverClosed();
    void connectionFailed(QAbstractSocket::SocketError error);
    void closeSocket();
    void log(const QString &line);

    std::unique_ptr<Ui::cliente> m_ui;
    QTcpSocket *Winsock2;
    ArrivalReader m_reader;
    LogList *m_log = nullptr;
    QString m_remoteHost;
    bool m_closingOurselves = false;
};
