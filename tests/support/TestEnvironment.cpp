#include "TestEnvironment.h"

#include "ui/EndAtOnce.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
QTemporaryDir *s_root = nullptr;
int s_endAtOnceCalls = 0;
}

void TestEnvironment::isolate()
{
    s_root = new QTemporaryDir(); // lives until the process ends
    QDir(s_root->path()).mkpath(QStringLiteral("config"));
    QDir(s_root->path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    // Fixed regional rules, whatever the machine running the tests uses.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestEnvironment::installSeams()
{
    MessageBox::setTestMode(true);
    EndAtOnce::setHandler([] { ++s_endAtOnceCalls; });
}

QString TestEnvironment::root()
{
    return s_root->path();
}

QString TestEnvironment::configHome()
{
    return root() + QStringLiteral("/config");
}

QString TestEnvironment::dataHome()
{
    return root() + QStringLiteral("/data");
}

int TestEnvironment::endAtOnceCalls()
{
    return s_endAtOnceCalls;
}

void TestEnvironment::resetEndAtOnceCalls()
{
    s_endAtOnceCalls = 0;
}
