#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

// The time clock's own SQLite file in the user's data folder: the local copy of
// what sign-in needs and the journal of registrations the server has not got
// yet. Readable and writable by its owner alone, whatever the umask, and as
// durable as the shared file (WAL, synchronous=FULL), so that a registration
// taken while the server is away survives a crash or a power cut.
class ClockFile
{
public:
    ~ClockFile();
    ClockFile(const ClockFile &) = delete;
    ClockFile &operator=(const ClockFile &) = delete;

    // ~/.local/share/Tikora/Reloj.sqlite
    static QString defaultPath();
    // Opens the file, creating it and its tables when missing.
    static std::unique_ptr<ClockFile> open(const QString &path, StoreError *error);

    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    // Runs the body in one immediate transaction: all of it is stored, or none.
    bool transaction(const std::function<bool(StoreError *)> &body, StoreError *error);
    // Runs one statement with its bound values; on failure sets the error.
    bool exec(const QString &sql, const QVariantList &bindings, StoreError *error);
    // Sets the error from a statement that failed.
    bool failed(const QSqlError &sqlError, StoreError *error) const;

private:
    explicit ClockFile(const QString &path);
    bool prepare(StoreError *error);

    QString m_path;
    QString m_connectionName;
};
