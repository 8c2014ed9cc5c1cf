#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

// What SQLite itself makes of stored bytes as UTF-16: the yardstick for the
// suite's own reading of a file's text. One connection and statement, kept.
class SqliteReading
{
public:
    SqliteReading()
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK
            || sqlite3_prepare_v2(m_db, "SELECT ?1", -1, &m_statement, nullptr) != SQLITE_OK)
            qFatal("SQLite cannot read a text");
    }
    ~SqliteReading()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    SqliteReading(const SqliteReading &) = delete;
    SqliteReading &operator=(const SqliteReading &) = delete;

    QString operator()(const QByteArray &bytes)
    {
        sqlite3_bind_text(m_statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_statement);
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, 0));
        const QString read(text, sqlite3_column_bytes16(m_statement, 0) / 2);
        sqlite3_reset(m_statement);
        return read;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
