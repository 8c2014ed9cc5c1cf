// tikora-db and a server address it cannot use: whatever is wrong with the
// address, no command prints the password it holds.
#include "ToolProcess.h"

#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"

#include <QFile>
#include <QtTest>

class TestServerUrlTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void noCommandPrintsThePassword_data();
    void noCommandPrintsThePassword();
};

namespace {
const QString password = QStringLiteral("Sup3rS3cret");

QString sampleFile()
{
    return TestFolders::root() + QStringLiteral("/muestra.mdb");
}
} // namespace

void TestServerUrlTool::initTestCase()
{
    // A real file on the other side of a copy, so that only the address can fail.
    SuiteSettings::open()->remove(QStringLiteral("database"));
    const ToolRun run = runTool({QStringLiteral("init")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::copy(EmployeeDatabase::path(), sampleFile()));
}

void TestServerUrlTool::cleanup()
{
    SuiteSettings::open()->remove(QStringLiteral("database"));
}

void TestServerUrlTool::noCommandPrintsThePassword_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("inSettings"); // or as an argument of copy

    const QList<QPair<const char *, QString>> urls = {
        {"port out of range", QStringLiteral("postgresql://tikora:Sup3rS3cret@dbhost:99999/tikora")},
        {"bracket never closed", QStringLiteral("postgresql://tikora:Sup3rS3cret@[dbhost/tikora")},
        {"bad escape", QStringLiteral("postgresql://tikora:Sup3rS3cret%zz@dbhost/tikora")},
        {"password option",
         QStringLiteral("postgresql://tikora@dbhost/tikora?password=Sup3rS3cret&application_name=%zz")},
    };
    for (const auto &[name, url] : urls) {
        QTest::addRow("settings: %s", name) << url << true;
        QTest::addRow("argument: %s", name) << url << false;
    }
    QTest::newRow("settings: no scheme")
        << QStringLiteral("tikora:Sup3rS3cret@dbhost:99999/tikora") << true;
}

void TestServerUrlTool::noCommandPrintsThePassword()
{
    QFETCH(QString, url);
    QFETCH(bool, inSettings);

    QList<QStringList> commands;
    if (inSettings) {
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), url);
        commands = {{QStringLiteral("check")}, {QStringLiteral("init")}, {QStringLiteral("demo")}};
    } else {
        commands = {{QStringLiteral("copy"), sampleFile(), url},
                    {QStringLiteral("copy"), url, sampleFile()}};
    }
    for (const QStringList &arguments : commands) {
        const ToolRun run = runTool(arguments);
        const QString shown = arguments.join(QLatin1Char(' ')).replace(url, QStringLiteral("<url>"));
        QVERIFY2(!run.crashed, qPrintable(shown));
        QVERIFY2(run.exitCode != 0, qPrintable(shown + QLatin1Char('\n') + run.out + run.err));
        QVERIFY2(!run.err.isEmpty(), qPrintable(shown));
        QVERIFY2(!(run.out + run.err).contains(QLatin1String("Sup3r")),
                 qPrintable(shown + QLatin1Char('\n') + run.err));
        QVERIFY2(!run.err.contains(QLatin1String("source was")), qPrintable(run.err));
    }
}

TIKORA_TEST_MAIN_GUILESS(TestServerUrlTool)
#include "tst_serverurltool.moc"
