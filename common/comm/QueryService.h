#pragma once

#include "comm/ArrivalReader.h"
#include "comm/QueryPort.h"
#include "store/StoredRow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <optional>

class QTcpServer;
class QTimer;

class RecordView;
class Store;

// The query service: it listens for one query client at a time, answers every
// control number it reads with that employee's name from tbDatos and reports
// each step as the line its log shows. Since it serves one client at a time, a
// client that says nothing for the idle limit is closed, and so is one that lets
// its answers pile up unread: either would keep everybody else out.
class QueryService : public QObject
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

    // The line logged when there is no database to answer from.
    static QString noDatabaseLine(const QString &reason);

    // The store must outlive the service. Port 0 takes any free port; port() then
    // tells which one was bound.
    explicit QueryService(Store *store, quint16 port = queryPort, QObject *parent = nullptr);
    ~QueryService() override;

    // Opens tbDatos and listens; logs why not when it cannot. Without the database
    // no request could be answered: better that clients find nobody listening
    // than wait for answers that never come.
    void start();
    // Lets the client go and listens no more.
    void stop();

    quint16 port() const { return m_port; }
    bool isListening() const;
    bool isServing() const { return m_client != nullptr; }

Q_SIGNALS:
    void logged(const QString &line);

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

    Store *m_store;
    RecordView *m_datos = nullptr; // opened to find out that the table can be read
    StoredRow m_found;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    std::optional<ArrivalReader> m_reader;
    QTimer *m_idleTimer = nullptr;
    qint64 m_lastHeardMs = 0; // on Clock::steadyMs()
    int m_idleMs = 0;
    double m_idleSeconds = 0;
    quint16 m_port;
};
