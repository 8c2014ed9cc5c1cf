#pragma once

#include "PseudoTerminal.h"
#include "TestFolders.h"
#include "store/EmployeeDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the built tikora-db, in the test's isolated settings and data folders.
struct ToolRun
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList &arguments, const QByteArray &input = QByteArray(),
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TIKORA_DB), arguments);
    ToolRun run;
    if (!process.waitForStarted())
        return run;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The same, with standard error on a terminal, as when someone runs the tool by
// hand. The terminal turns each line break into "\r\n"; err is read as it comes.
inline ToolRun runToolWithTerminal(const QStringList &arguments)
{
    PseudoTerminal terminal;
    ToolRun run;
    if (!terminal.isOpen())
        return run;
    QProcess process;
    process.setStandardErrorFile(terminal.slavePath());
    process.start(QStringLiteral(TIKORA_DB), arguments);
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    QByteArray err;
    QDeadlineTimer deadline(120000);
    while (!process.waitForFinished(10) && !deadline.hasExpired())
        err += terminal.readAvailable();
    err += terminal.readAvailable();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(err);
    return run;
}

inline QString settingsFile()
{
    return TestFolders::configHome() + QStringLiteral("/Tikora/Tikora.conf");
}

// The stored administrator password value, read from the file itself: QSettings
// keeps parsed files cached per process and might not notice the child's write.
inline QString machineWideSettingsFile()
{
    return TestFolders::systemConfigDir() + QStringLiteral("/Tikora/Tikora.conf");
}

inline QString storedAdminValue(const QString &fileName = settingsFile())
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inAdmin = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inAdmin = line.trimmed() == QLatin1String("[admin]");
        else if (inAdmin && line.startsWith(QLatin1String("password="))) {
            QString value = line.mid(9).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QString();
}

// Back to no database and no settings of the user's.
inline void removeDatabaseAndSettings()
{
    const QString path = EmployeeDatabase::path();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    QFile::remove(settingsFile());
    QFile::remove(machineWideSettingsFile());
}
