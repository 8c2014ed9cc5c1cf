/*
 * Connects to a port on the loopback address with a blocking call, then makes the socket
 * non-blocking, so that later calls return at once and what the peer sends waits in the kernel
 * until receive() is called.
 */
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A client on a plain system socket, so that nothing reads for it unless it says so.
class RawClient
{
public:
    RawClient(quint16 port, int receiveBuffer)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Set before connecting, because TCP settles its window scale in the handshake; zero or
        // less keeps the system's default.
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawClient() { ::close(m_fd); }

    bool isConnected() const { return m_connected; }
    bool send(const QByteArray &bytes)
    {
        // False also when the kernel took only part of the bytes, and that part is still sent.
        // MSG_NOSIGNAL makes a closed connection an error instead of a SIGPIPE that would end the
        // process.
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    QByteArray receive()
    {
        QByteArray got;
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.append(buffer, n);
        return got;
    }

private:
    int m_fd;
    bool m_connected = false;
};
