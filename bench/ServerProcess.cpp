/*
 * Runs a helper program from the benchmark's own folder, takes the port from the first line it
 * prints, and kills it on destruction.
 */
#include "ServerProcess.h"

#include <QCoreApplication>

ServerProcess::ServerProcess(const QString &program, const QStringList &arguments)
    : m_program(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program)
    , m_arguments(arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

quint16 ServerProcess::start()
{
    m_process.start(m_program, m_arguments);
    if (!m_process.waitForStarted(5000))
        return 0;
    // Output may arrive in pieces, so this waits for a whole line.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return 0;
    }
    // Text that is no number also gives 0.
    return quint16(m_process.readLine().trimmed().toUInt());
}
