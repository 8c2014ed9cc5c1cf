/*
 * Builds a temporary folder tree and points the process's environment at it. The path getters all
 * start from the same root, so isolate() comes first: before it, configHome() would give
 * "/config".
 */
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir *s_root = nullptr;
}

void TestFolders::isolate()
{
    s_root = new QTemporaryDir(); // lives until the process ends
    QDir(s_root->path()).mkpath(QStringLiteral("config"));
    QDir(s_root->path()).mkpath(QStringLiteral("data"));
    QDir(s_root->path()).mkpath(QStringLiteral("system-config"));
    QDir(s_root->path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(s_root->path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The getters work from here on because s_root is already set.
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    // Stands in for /etc/xdg, the machine-wide settings.
    qputenv("XDG_CONFIG_DIRS", systemConfigDir().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root() + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    // Fixed regional rules, whatever the machine running the tests uses.
    qputenv("LC_ALL", "C.UTF-8");
}

QString TestFolders::root()
{
    return s_root ? s_root->path() : QString();
}

QString TestFolders::configHome()
{
    return root() + QStringLiteral("/config");
}

QString TestFolders::systemConfigDir()
{
    return root() + QStringLiteral("/system-config");
}

QString TestFolders::dataHome()
{
    return root() + QStringLiteral("/data");
}
