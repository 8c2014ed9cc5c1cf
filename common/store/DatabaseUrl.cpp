#include "DatabaseUrl.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const char *const passwordReason =
    "la dirección del servidor no debe llevar la contraseña: quítela de la dirección "
    "y póngala en ~/.pgpass (o en el archivo que indique PGPASSFILE)";

// libpq parameters a settings file may pass on. Anything else is refused rather
// than guessed at, so that a typing error is seen at once.
bool isKnownOption(const QString &key)
{
    static const QStringList known = {
        QStringLiteral("connect_timeout"), QStringLiteral("application_name"),
        QStringLiteral("sslmode"),         QStringLiteral("sslrootcert"),
        QStringLiteral("sslcert"),         QStringLiteral("sslkey"),
        QStringLiteral("passfile"),        QStringLiteral("target_session_attrs"),
        QStringLiteral("keepalives"),      QStringLiteral("keepalives_idle"),
        QStringLiteral("keepalives_interval"), QStringLiteral("keepalives_count"),
        QStringLiteral("tcp_user_timeout"), QStringLiteral("gssencmode"),
        QStringLiteral("krbsrvname"),      QStringLiteral("service"),
    };
    return known.contains(key);
}

// A value in libpq's key='value' syntax.
QString quotedValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

bool DatabaseUrl::isServerUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString &text, QString *reason)
{
    QString dummy;
    if (!reason)
        reason = &dummy;
    if (!isServerUrl(text)) {
        *reason = QStringLiteral("la dirección del servidor debe empezar por postgresql://");
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        *reason = QStringLiteral("la dirección del servidor no es válida (%1)").arg(url.errorString());
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        *reason = QString::fromUtf8(passwordReason);
        return std::nullopt;
    }
    DatabaseUrl result;
    result.m_host = url.host(QUrl::FullyDecoded);
    result.m_port = url.port(-1);
    result.m_user = url.userName(QUrl::FullyDecoded);
    result.m_database = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        const QString &key = item.first;
        const QString &value = item.second;
        if (key == QLatin1String("password")) {
            *reason = QString::fromUtf8(passwordReason);
            return std::nullopt;
        }
        if (key == QLatin1String("host")) {
            result.m_host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            result.m_port = value.toInt(&ok);
            if (!ok || result.m_port <= 0 || result.m_port > 65535) {
                *reason = QStringLiteral("el puerto «%1» de la dirección del servidor no es válido").arg(value);
                return std::nullopt;
            }
        } else if (key == QLatin1String("user")) {
            result.m_user = value;
        } else if (key == QLatin1String("dbname")) {
            result.m_database = value;
        } else if (isKnownOption(key)) {
            // QPSQL splits its options at ';'.
            if (value.contains(QLatin1Char(';'))) {
                *reason = QStringLiteral("la opción %1 de la dirección del servidor no admite «;»").arg(key);
                return std::nullopt;
            }
            result.m_options.append({key, value});
        } else {
            *reason = QStringLiteral("la dirección del servidor lleva una opción desconocida: %1").arg(key);
            return std::nullopt;
        }
    }
    if (result.m_database.isEmpty()) {
        *reason = QStringLiteral("la dirección del servidor no nombra la base de datos (postgresql://usuario@servidor/base)");
        return std::nullopt;
    }
    return result;
}

QString DatabaseUrl::connectOptions() const
{
    QStringList parts;
    QStringList given;
    for (const auto &option : m_options) {
        parts << option.first + QLatin1Char('=') + quotedValue(option.second);
        given << option.first;
    }
    // A server that does not answer, or a network that drops the line without a
    // word, must not freeze a window for minutes: give up after seconds and say so.
    // (The keepalive settings apply to TCP only; a Unix socket ignores them.)
    static const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("connect_timeout"), QStringLiteral("10")},
        {QStringLiteral("keepalives_idle"), QStringLiteral("30")},
        {QStringLiteral("keepalives_interval"), QStringLiteral("10")},
        {QStringLiteral("keepalives_count"), QStringLiteral("3")},
        {QStringLiteral("tcp_user_timeout"), QStringLiteral("30000")},
    };
    for (const auto &option : defaults) {
        if (!given.contains(option.first))
            parts << option.first + QLatin1Char('=') + option.second;
    }
    return parts.join(QLatin1Char(';'));
}

QString DatabaseUrl::toDisplayString() const
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    const bool socket = m_host.startsWith(QLatin1Char('/'));
    if (!m_user.isEmpty())
        url.setUserName(m_user);
    if (!socket)
        url.setHost(m_host);
    if (m_port > 0)
        url.setPort(m_port);
    url.setPath(QLatin1Char('/') + m_database);
    QUrlQuery query;
    if (socket)
        query.addQueryItem(QStringLiteral("host"), m_host);
    for (const auto &option : m_options)
        query.addQueryItem(option.first, option.second);
    if (!query.isEmpty())
        url.setQuery(query);
    QString text = url.toString(QUrl::PrettyDecoded);
    // QUrl writes "postgresql:/db" for an empty authority; libpq's form keeps the slashes.
    if (url.authority().isEmpty())
        text.replace(0, QStringLiteral("postgresql:").size(), QStringLiteral("postgresql://"));
    return text;
}

QString DatabaseUrl::forDisplay(const QString &location)
{
    if (!isServerUrl(location))
        return location;
    if (const auto url = parse(location, nullptr))
        return url->toDisplayString();
    // Unusable anyway; still show where it points, never the password.
    QUrl url(location);
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword);
}
