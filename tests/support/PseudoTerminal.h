#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair standing in for a serial line: the program opens the
// slave as its serial port, the test speaks through the master.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            closeMaster();
            return;
        }
        char name[128] = {};
        if (ptsname_r(m_master, name, sizeof name) != 0) {
            closeMaster();
            return;
        }
        m_slavePath = QString::fromLocal8Bit(name);
        // Held open by the test too, so that the master never reads a hang-up
        // while the program has its port closed, and the line's settings can be
        // read back.
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        closeMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    int slaveFd() const { return m_slave; }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // Whatever the other end has written so far, without waiting.
    QByteArray readAvailable()
    {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            all.append(buffer, n);
        }
        return all;
    }

    // Reads, running the event loop, until the other end has been quiet for
    // the given time after having written something, or the deadline passes.
    QByteArray readUntilQuiet(int quietMs = 150, int deadlineMs = 5000)
    {
        QByteArray all;
        QDeadlineTimer deadline(deadlineMs);
        QDeadlineTimer quiet(quietMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QByteArray more = readAvailable();
            if (!more.isEmpty()) {
                all += more;
                quiet.setRemainingTime(quietMs);
            } else if (!all.isEmpty() && quiet.hasExpired()) {
                break;
            }
            QTest::qSleep(1);
        }
        return all;
    }

    bool write(QByteArrayView bytes) { return writeAll(bytes, false); }

    // Writes one byte at a time at about the speed of the line (a character
    // takes 1.04 ms at 9600 baud), running the event loop in between, so that
    // the program sees the text arrive in many small reads.
    bool writePaced(QByteArrayView bytes, int microsecondsPerByte = 1042)
    {
        for (char byte : bytes) {
            if (!write(QByteArrayView(&byte, 1)))
                return false;
            const QDeadlineTimer next{std::chrono::microseconds(microsecondsPerByte), Qt::PreciseTimer};
            do
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            while (!next.hasExpired());
        }
        return true;
    }

    // Writes much more than the terminal holds, running the event loop whenever it
    // is full, so that the program reads it all as it comes.
    bool writeFlood(QByteArrayView bytes) { return writeAll(bytes, true); }

    // The line settings as the slave's terminal attributes hold them.
    bool attributes(termios *out) const { return tcgetattr(m_slave, out) == 0; }

private:
    bool writeAll(QByteArrayView bytes, bool serveEvents)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (n > 0)
                done += n;
            else if (serveEvents)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
