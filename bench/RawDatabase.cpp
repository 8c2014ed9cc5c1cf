/*
 * Wraps a SQLite connection and its prepared statements thinly, for runs that cannot go on after a
 * failure. Opening, preparing, stepping and exec() all end the process through die(), so callers
 * test no results. A statement goes through bind, step and reset, and can then be bound anew; it
 * refers to its connection, which must outlive it.
 */
#include "RawDatabase.h"

#include "store/TextCollation.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

} // namespace

RawDatabase::RawDatabase(const QString &path)
{
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        die("cannot open", path + QStringLiteral(": ") + lastError());
    // Comes before any statement, since SQLite cannot prepare SQL that needs a collation it does
    // not know.
    if (!TextCollation::registerOn(m_db))
        die("cannot register the collation", lastError());
    // Waits up to ten seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(m_db);
}

QString RawDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no connection");
}

void RawDatabase::exec(const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        die(qPrintable(sql), reason);
    }
}

RawDatabase::Statement::Statement(RawDatabase &db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db.m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_statement, nullptr)
        != SQLITE_OK)
        die(text.constData(), db.lastError());
}

RawDatabase::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void RawDatabase::Statement::bind(int index, const QString &text)
{
    // The length is in bytes, two for each UTF-16 unit, so a text of four units passes 8; SQLite
    // takes its own copy.
    sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void RawDatabase::Statement::bind(int index, const char *utf8, int bytes)
{
    sqlite3_bind_text(m_statement, index, utf8, bytes, SQLITE_TRANSIENT);
}

void RawDatabase::Statement::bindUtf8(int index, const QByteArray &utf8)
{
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void RawDatabase::Statement::bind(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

bool RawDatabase::Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        die("step", m_db.lastError());
    return false;
}

void RawDatabase::Statement::reset()
{
    sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings; once cleared, a parameter not bound again is null.
    sqlite3_clear_bindings(m_statement);
}

int RawDatabase::Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

int RawDatabase::Statement::readAsStored(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        // Compares before narrowing, as a plain cast to int could turn 4294967296 into 0.
        return int(sqlite3_column_int64(m_statement, column) != 0);
    case SQLITE_FLOAT:
        return int(sqlite3_column_double(m_statement, column) != 0);
    case SQLITE_TEXT:
        // The text is fetched first, so that the byte count is that of its UTF-8 form.
        return sqlite3_column_text(m_statement, column) ? sqlite3_column_bytes(m_statement, column) : 0;
    default:
        return 0;
    }
}

int RawDatabase::Statement::readText(int column) const
{
    // Unlike readAsStored(), this has SQLite turn a number into text: a stored integer 120 gives
    // 3. Null gives 0.
    const unsigned char *text = sqlite3_column_text(m_statement, column);
    return text ? sqlite3_column_bytes(m_statement, column) : 0;
}
