#pragma once

#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <functional>

// A peer that streams bytes with no line end, as fast as the other side takes
// them, while the event loop runs; whatever comes back is read and dropped. It
// keeps at most two chunks of its own in the socket, so that what the process
// holds is the other side's doing.
struct Flood
{
    qint64 sent = 0;
    qint64 received = 0;
    qint64 startKiB = 0;
    qint64 peakKiB = 0;
    bool exactPeak = false;

    qint64 growthKiB() const { return peakKiB - startKiB; }

    // Takes in the present size, and the peak where the kernel keeps it: the
    // other side may still be reading what was sent.
    void sample()
    {
        peakKiB = std::max(peakKiB, ResidentMemory::currentKiB());
        if (exactPeak)
            peakKiB = std::max(peakKiB, ResidentMemory::peakKiB());
    }

    static QByteArray chunk()
    {
        QByteArray bytes;
        bytes.reserve(1 << 20);
        while (bytes.size() < (1 << 20))
            for (int b = 0; b <= 0xFF; ++b)
                bytes.append(char(b));
        return bytes;
    }

    // Sends `total` bytes on `socket`, or until the other side closes. With a
    // piece size, it sends piece after piece, each once `taken(pieces, received)`
    // says that the other side has dealt with the ones before; else with no pause.
    static Flood send(QTcpSocket &socket, qint64 total, qsizetype piece = 0,
                      const std::function<bool(qint64, qint64)> &taken = {})
    {
        const QByteArray bytes = piece > 0 ? chunk().left(piece) : chunk();
        qint64 pieces = 0;
        Flood flood;
        // The peak since the start, where the kernel can start it afresh; else
        // the largest size seen on the way, which a short peak could escape.
        flood.exactPeak = ResidentMemory::resetPeak();
        flood.startKiB = ResidentMemory::currentKiB();
        flood.peakKiB = flood.startKiB;
        while (socket.state() == QAbstractSocket::ConnectedState
               && (flood.sent < total || socket.bytesToWrite() > 0)) {
            while (flood.sent < total && socket.bytesToWrite() < bytes.size()
                   && (piece == 0 || taken(pieces, flood.received))) {
                socket.write(bytes);
                flood.sent += bytes.size();
                ++pieces;
            }
            flood.received += socket.readAll().size();
            QCoreApplication::processEvents();
            flood.sample();
        }
        return flood;
    }
};
