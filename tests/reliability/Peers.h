#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

// Other programs on the test's database file: each a reliabilitypeer process with
// the test's settings and data folders, started together and told to go together.
class Peers
{
public:
    // Starts one peer; it has the same settings and data folders as the test.
    static std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(RELIABILITY_PEER), args);
        return process;
    }

    // Waits for the peer's "listo"; false (with the peer's words) when it says otherwise.
    static bool waitReady(QProcess &process, QByteArray *said)
    {
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(60000)) {
                *said = process.readAll() + process.readAllStandardError();
                return false;
            }
        }
        *said = process.readLine().trimmed();
        return *said == "listo";
    }

    // The lines a finished peer printed, a last line without its end left out: it
    // was never fully said.
    static QStringList lines(QProcess &process)
    {
        QByteArray out = process.readAllStandardOutput();
        out.truncate(out.lastIndexOf('\n') + 1);
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void add(const QStringList &args) { m_processes.push_back(start(args)); }

    // Every peer ready, then all told to go at once.
    bool startTogether(QByteArray *said)
    {
        for (auto &process : m_processes) {
            if (!waitReady(*process, said))
                return false;
        }
        for (auto &process : m_processes)
            process->write("ya\n");
        // QProcess writes only from the event loop or when waited on.
        for (auto &process : m_processes)
            process->waitForBytesWritten();
        return true;
    }

    // Waits for every peer to end and gives the lines of each, or nothing when one
    // failed (with its words).
    std::optional<std::vector<QStringList>> finish(QByteArray *said)
    {
        std::vector<QStringList> all;
        for (auto &process : m_processes) {
            if (!process->waitForFinished(120000) || process->exitCode() != 0) {
                *said = process->readAllStandardOutput() + process->readAllStandardError();
                return std::nullopt;
            }
            all.push_back(lines(*process));
        }
        return all;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
