#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <optional>

class QAbstractSocket;

// Reads a query connection's arrivals with a bound on what one may hold. Text on
// the connection has no framing: an arrival is whatever was waiting when the
// socket said that data had come. A peer that streams without a pause would make
// that one arrival as large as it pleases; only its first keptBytes are kept and
// the rest of it is read and dropped as it comes, until the next pause.
class ArrivalReader
{
public:
    // Far above any control number or name a person types.
    static constexpr qsizetype keptBytes = 4096;
    // What the socket itself may hold before it is read. A read that comes back
    // with less than this found nothing more waiting: that is a pause.
    static constexpr qint64 bufferBytes = 64 * 1024;
    // A read that filled the buffer may have emptied the connection exactly; a
    // read this long after it belongs to a new arrival, whatever the first one
    // was. A flood's pieces follow one another at once.
    static constexpr int pauseMs = 50;

    struct Arrival
    {
        QByteArray kept;
        bool cut = false; // more came than was kept; the rest is dropped
    };

    // Bounds the socket's own read buffer.
    explicit ArrivalReader(QAbstractSocket *socket);

    // What is waiting now, as one arrival; nothing when it was only more of an
    // arrival already cut, or when nothing was waiting.
    std::optional<Arrival> read();
    // A new connection starts with no arrival being dropped.
    void reset();

private:
    QAbstractSocket *m_socket;
    QElapsedTimer m_lastRead;
    bool m_dropping = false;
};
