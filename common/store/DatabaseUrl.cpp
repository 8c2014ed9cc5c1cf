#include "DatabaseUrl.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char *const passwordReason = "la dirección del servidor no debe llevar la contraseña: quítela de la dirección "
                                   "y póngala en ~/.pgpass (o en el archivo que indique PGPASSFILE)";

// libpq parameters a settings file may pass on. Anything else is refused rather
// than guessed at, so that a typing error is seen at once.
bool isKnownOption(const QString &key)
{
    static const QStringList known = {
        QStringLiteral("connect_timeout"),
        QStringLiteral("application_name"),
        QStringLiteral("sslmode"),
        QStringLiteral("sslrootcert"),
        QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),
        QStringLiteral("passfile"),
        QStringLiteral("target_session_attrs"),
        QStringLiteral("keepalives"),
        QStringLiteral("keepalives_idle"),
        QStringLiteral("keepalives_interval"),
        QStringLiteral("keepalives_count"),
        QStringLiteral("tcp_user_timeout"),
        QStringLiteral("gssencmode"),
        QStringLiteral("krbsrvname"),
        QStringLiteral("service"),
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

// The parts of an address as it was written, found without a URL parser: an
// address the parser refuses must still be described, and shown without its
// password, and the parser's own error text quotes the address whole.
struct WrittenUrl
{
    QString scheme; // up to and including "://"
    QString user;   // the user part before any ':'
    bool hasPassword = false;
    QString hostPort; // what follows the '@', up to the path
    QString rest;     // path, query and fragment
};

WrittenUrl splitWritten(const QString &text)
{
    WrittenUrl parts;
    qsizetype start = text.indexOf(QLatin1String("://"));
    start = start < 0 ? 0 : start + 3;
    parts.scheme = text.left(start);
    qsizetype end = start;
    while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('?')
           && text.at(end) != QLatin1Char('#'))
        ++end;
    const QString authority = text.mid(start, end - start);
    parts.rest = text.mid(end);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        parts.user = colon < 0 ? userInfo : userInfo.left(colon);
        parts.hasPassword = colon >= 0 && colon + 1 < userInfo.size();
        parts.hostPort = authority.mid(at + 1);
    } else {
        parts.hostPort = authority;
    }
    return parts;
}

bool isPasswordItem(const QString &item)
{
    const QString key = item.section(QLatin1Char('='), 0, 0);
    return QUrl::fromPercentEncoding(key.toUtf8()).compare(QLatin1String("password"), Qt::CaseInsensitive)
        == 0;
}

// The query items as written, "password" ones left out; whether there were any.
QString withoutPasswordItems(const QString &rest, bool *hadPassword = nullptr)
{
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    if (hadPassword)
        *hadPassword = false;
    if (query < 0)
        return rest;
    qsizetype fragment = rest.indexOf(QLatin1Char('#'), query);
    if (fragment < 0)
        fragment = rest.size();
    QStringList kept;
    const QStringList items = rest.mid(query + 1, fragment - query - 1).split(QLatin1Char('&'));
    for (const QString &item : items) {
        if (!isPasswordItem(item))
            kept << item;
        else if (hadPassword)
            *hadPassword = true;
    }
    const QString shownQuery = kept.isEmpty() ? QString()
                                              : QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return rest.left(query) + shownQuery + rest.mid(fragment);
}

// Why the URL parser refused an address, in our words: its own text quotes the
// whole address, whatever password it holds.
QString invalidReason(const WrittenUrl &parts)
{
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (badEscape.match(parts.scheme + parts.user + parts.hostPort + parts.rest).hasMatch())
        return QStringLiteral("la dirección del servidor lleva un «%» que no va seguido de dos cifras "
                              "hexadecimales (un «%» se escribe %25)");
    QString host = parts.hostPort;
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QStringLiteral("el nombre del servidor de la dirección abre «[» y no la cierra con «]»");
        port = host.mid(close + 1);
        host = host.left(close + 1);
        if (!port.isEmpty() && !port.startsWith(QLatin1Char(':')))
            return QStringLiteral("tras «]» la dirección del servidor solo admite «:» y el puerto");
        port = port.mid(1);
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number <= 0 || number > 65535 || port.front() == QLatin1Char('+'))
            return QStringLiteral("el puerto «%1» de la dirección del servidor no es válido (de 1 a 65535)")
                .arg(port);
    }
    if (!host.isEmpty())
        return QStringLiteral("el nombre del servidor «%1» de la dirección no es válido").arg(host);
    return QStringLiteral("la dirección del servidor no es válida");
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
    // The password is looked for before anything else is judged, so that an address
    // that holds one is refused for it whatever else is wrong.
    const WrittenUrl written = splitWritten(text);
    bool passwordOption = false;
    withoutPasswordItems(written.rest, &passwordOption);
    if (written.hasPassword || passwordOption) {
        *reason = QString::fromUtf8(passwordReason);
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        *reason = invalidReason(written);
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
                *reason =
                    QStringLiteral("el puerto «%1» de la dirección del servidor no es válido").arg(value);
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
        *reason = QStringLiteral(
            "la dirección del servidor no nombra la base de datos (postgresql://usuario@servidor/base)");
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
    // Unusable anyway; still show where it points, as written, never the password.
    const WrittenUrl written = splitWritten(location);
    const QString user = written.user.isEmpty() ? QString() : written.user + QLatin1Char('@');
    return written.scheme + user + written.hostPort + withoutPasswordItems(written.rest);
}
