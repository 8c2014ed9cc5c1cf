#include "ServerProbe.h"

#include "store/DatabaseUrl.h"

#include <QLocalSocket>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

constexpr int defaultPort = 5432;

struct Target
{
    QString host; // a name or an address; empty for a socket
    QString socketPath;
    int port = defaultPort;
};

std::optional<Target> targetOf(const QString &location)
{
    if (!DatabaseUrl::isServerUrl(location))
        return std::nullopt;
    const auto url = DatabaseUrl::parse(location, nullptr);
    // A refused address fails its open at once, with its own reason; libpq's
    // default socket and a list of hosts are its to find.
    if (!url || url->host().isEmpty() || url->host().contains(QLatin1Char(',')))
        return std::nullopt;
    Target target;
    target.port = url->port() > 0 ? url->port() : defaultPort;
    if (url->host().startsWith(QLatin1Char('/')))
        target.socketPath = url->host() + QStringLiteral("/.s.PGSQL.") + QString::number(target.port);
    else
        target.host = url->host();
    return target;
}

} // namespace

ServerProbe::ServerProbe(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this]() { finish(m_try, false); });
}

ServerProbe::~ServerProbe()
{
    drop();
}

QString ServerProbe::target(const QString &location)
{
    const auto target = targetOf(location);
    if (!target)
        return QString();
    if (!target->socketPath.isEmpty())
        return target->socketPath;
    return target->host + QLatin1Char(':') + QString::number(target->port);
}

void ServerProbe::start(const QString &location, int timeoutMs)
{
    drop();
    m_running = true;
    const quint64 now = ++m_try;
    const auto target = targetOf(location);
    if (!target) {
        QTimer::singleShot(0, this, [this, now]() { finish(now, true); });
        return;
    }
    // Queued: a socket may report a failure from inside its connect call.
    if (!target->socketPath.isEmpty()) {
        m_local = new QLocalSocket(this);
        connect(
            m_local, &QLocalSocket::connected, this, [this, now]() { finish(now, true); },
            Qt::QueuedConnection);
        connect(
            m_local, &QLocalSocket::errorOccurred, this, [this, now]() { finish(now, false); },
            Qt::QueuedConnection);
        m_local->connectToServer(target->socketPath);
    } else {
        m_tcp = new QTcpSocket(this);
        // libpq goes straight to the server, and so does its try.
        m_tcp->setProxy(QNetworkProxy::NoProxy);
        connect(
            m_tcp, &QTcpSocket::connected, this, [this, now]() { finish(now, true); }, Qt::QueuedConnection);
        connect(
            m_tcp, &QTcpSocket::errorOccurred, this, [this, now]() { finish(now, false); },
            Qt::QueuedConnection);
        m_tcp->connectToHost(target->host, quint16(target->port));
    }
    m_timer->start(timeoutMs);
}

void ServerProbe::finish(quint64 attempt, bool reachable)
{
    // A socket's late word after the timer gave up, or the other way round, or
    // a word about a try given up for a newer one.
    if (!m_running || attempt != m_try)
        return;
    m_running = false;
    drop();
    Q_EMIT finished(reachable);
}

void ServerProbe::drop()
{
    m_timer->stop();
    // Closed without a word sent: the server sees a connection that ends at once.
    if (m_tcp) {
        m_tcp->disconnect(this);
        m_tcp->abort();
        m_tcp->deleteLater();
        m_tcp = nullptr;
    }
    if (m_local) {
        m_local->disconnect(this);
        m_local->abort();
        m_local->deleteLater();
        m_local = nullptr;
    }
    m_running = false;
}
