#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// A plain SQLite connection beside the store's, for the baselines and for
// filling large files fast: no Qt SQL layer, only the suite's text comparison
// registered so that the file's indexes can be read and written.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path);
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    QString lastError() const;

    // Runs statements with no result rows; aborts the process on failure, as a
    // benchmark without its data has nothing to measure.
    void exec(const QString &sql);

    // A prepared statement that lives as long as its owner.
    class Statement
    {
    public:
        Statement(RawDatabase &db, const QString &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        void bind(int index, const QString &text);
        // Bound as it is, without a copy: the text must outlive the step.
        void bindUtf8(int index, const QByteArray &utf8);
        void bind(int index, double value);
        void bind(int index, const char *utf8, int bytes);
        // One step; true while a row is there.
        bool step();
        void reset();
        int columnCount() const;
        // Reads the column as the file holds it, a text as its UTF-8, a number as
        // a number; returns a text's size in bytes, and for a number whether it
        // is not zero, so that the read is not left out.
        int readAsStored(int column) const;
        // Reads the column as the file holds it, UTF-8, and returns its length in bytes.
        int readText(int column) const;

    private:
        RawDatabase &m_db;
        sqlite3_stmt *m_statement = nullptr;
    };

private:
    sqlite3 *m_db = nullptr;
};
