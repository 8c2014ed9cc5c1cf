#pragma once

#include <QProcess>
#include <QStringList>

// One of the baseline servers of figure 4, started as a process of its own
// beside this one, so that it shares neither the event loop nor the thread of
// the client. It inherits this process's processor affinity.
class ServerProcess
{
public:
    ServerProcess(const QString &program, const QStringList &arguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts it and waits for the port it listens on; 0 when it did not start.
    quint16 start();

private:
    QProcess m_process;
    QString m_program;
    QStringList m_arguments;
};
