#pragma once

#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A loopback port whose listener never accepts, its queue filled at once: the
// kernel then drops every further connection request without a word, as a host
// out of reach or a firewall that drops packets does, and a client's connect
// neither succeeds nor fails until its own timeout. Addresses elsewhere cannot
// stand in for it: a network may answer for any of them.
class StalledListener
{
public:
    StalledListener()
        : m_listener(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Connections the queue still takes complete at once; the first that
        // stays pending shows that the queue is full.
        for (int i = 0; i < 16 && !m_stalls; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
            m_clients << client;
            if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                continue;
            pollfd wait{client, POLLOUT, 0};
            m_stalls = ::poll(&wait, 1, 500) == 0;
        }
    }
    ~StalledListener()
    {
        for (const int client : m_clients)
            ::close(client);
        ::close(m_listener);
    }
    StalledListener(const StalledListener &) = delete;
    StalledListener &operator=(const StalledListener &) = delete;

    // Whether a connection to it is left pending, as the rest of the test needs.
    bool stalls() const { return m_stalls; }
    quint16 port() const { return m_port; }
    // A server address at it, with a short connection timeout for the open that
    // would otherwise wait there.
    QString url() const
    {
        return QStringLiteral("postgresql://tikora@127.0.0.1:%1/tikora?connect_timeout=2").arg(m_port);
    }

private:
    int m_listener;
    quint16 m_port = 0;
    bool m_stalls = false;
    QList<int> m_clients;
};
