#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A PostgreSQL server address as the settings file gives it, in libpq's URI form:
// postgresql://user@host:port/database?option=value, with host=/folder for a Unix
// socket. The password never travels in it: libpq takes it from ~/.pgpass or the
// file PGPASSFILE names, so an address that carries one is refused.
class DatabaseUrl
{
public:
    static bool isServerUrl(const QString &location); // postgresql:// or postgres://
    static std::optional<DatabaseUrl> parse(const QString &text, QString *reason);
    // The address as it can be shown and logged: whatever password it carried is left out.
    static QString forDisplay(const QString &location);

    QString host() const { return m_host; } // a name, an address, or a socket folder
    int port() const { return m_port; }     // -1 when not given
    QString user() const { return m_user; }
    QString database() const { return m_database; }
    // Further libpq parameters, in the form QPSQL's connect options take.
    QString connectOptions() const;
    QString toDisplayString() const;

private:
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_database;
    QList<QPair<QString, QString>> m_options;
};
