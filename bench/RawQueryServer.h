#pragma once

#include "EchoServer.h"
#include "RawDatabase.h"

// The echo server plus the one thing a query server cannot skip: for every read,
// one prepared, indexed find of the control number through plain SQLite, every
// column of the row read, and the name written back. No window, no log.
class RawQueryServer : public EchoServer
{
    Q_OBJECT

public:
    explicit RawQueryServer(const QString &databasePath, QObject *parent = nullptr);

protected:
    QByteArray answer(const QByteArray &request) override;

private:
    RawDatabase m_db;
    RawDatabase::Statement m_find;
};
