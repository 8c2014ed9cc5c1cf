#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// The tool on the slave side of a fresh pseudo-terminal as its standard input;
// the test types on the master side.
class TerminalRun
{
public:
    explicit TerminalRun(const QStringList &arguments = {QStringLiteral("set-admin-password")})
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_slaveName = QByteArray(ptsname(m_master));
        // Held open here too, so that what the terminal echoes can still be read
        // after the tool has ended, and its modes inspected.
        m_slave = ::open(m_slaveName.constData(), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        const QByteArray slaveName = m_slaveName;
        m_process.setChildProcessModifier([slaveName] {
            const int fd = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0) {
                ::dup2(fd, STDIN_FILENO);
                ::close(fd);
            }
        });
        m_process.start(QStringLiteral(TIKORA_DB), arguments);
    }
    ~TerminalRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool ready() const { return m_slave >= 0 && m_process.state() != QProcess::NotRunning; }

    // Waits until the tool has asked (echo is off by then), then types a line.
    bool answer(const QString &prompt, const QByteArray &typed)
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_err.contains(prompt)) {
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > 60000)
                return false;
            m_process.waitForReadyRead(100);
            m_err += QString::fromUtf8(m_process.readAllStandardError());
        }
        m_err.remove(m_err.indexOf(prompt), prompt.size());
        const QByteArray line = typed + '\n';
        return ::write(m_master, line.constData(), size_t(line.size())) == line.size();
    }

    int finish()
    {
        m_process.waitForFinished(120000);
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // Everything the terminal showed of what was typed.
    QByteArray echoed()
    {
        QByteArray shown;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            shown.append(buffer, n);
        return shown;
    }

    bool echoIsOn() const
    {
        termios modes{};
        return tcgetattr(m_slave, &modes) == 0 && (modes.c_lflag & ECHO);
    }

    QString err() const { return m_err; }

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_slaveName;
    QProcess m_process;
    QString m_err;
};
