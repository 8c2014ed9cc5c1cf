#pragma once

#include "RawDatabase.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

class QTcpServer;

// The echo server plus the one thing a query server cannot skip: for every read,
// one prepared, indexed find of the control number through plain SQLite, every
// column of the row read, and the name written back. No window, no log.
class RawQueryServer : public QObject
{
    Q_OBJECT

public:
    explicit RawQueryServer(const QString &databasePath, QObject *parent = nullptr);
    ~RawQueryServer() override;

    bool listen(); // on any free port
    quint16 port() const;

private:
    void acceptClient();
    void answer();

    RawDatabase m_db;
    std::unique_ptr<RawDatabase::Statement> m_find;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
};
