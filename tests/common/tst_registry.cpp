/*
 * Checks how registry values are read from the suite's settings file. The table-driven test writes
 * a file by hand for each row, calls Registry::localMachineValue() and compares an optional:
 * disengaged when nothing is stored, holding an empty text when the entry is there but blank.
 * Further tests read back what was stored through SuiteSettings and check that a lookup creates no
 * file. All use the path from settingsFile(), which cleanup() deletes after each test and data
 * row.
 */
#include "TestFolders.h"

#include "platform/Registry.h"
#include "platform/SuiteSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

// addColumn() and QFETCH handle their cells by meta type, so the optional has to be declared as
// one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString sysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");

QString settingsFile()
{
    return TestFolders::configHome() + QStringLiteral("/Tikora/Tikora.conf");
}
} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QFile::remove(settingsFile()); }

    void settingsKeyFollowsTheRegistryPath()
    {
        QCOMPARE(Registry::settingsKey(sysInfoKey, QStringLiteral("PATH")),
                 QStringLiteral("registry/HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools/MSINFO/PATH"));
    }

    // The settings file as an administrator writes it by hand.
    void readsTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("valueName");
        QTest::addColumn<std::optional<QString>>("expected");

        // In the file each separator is a single backslash, which QSettings reads as '/', so the
        // entry lands under the key that settingsKey() builds.
        const QByteArray plain =
            "[registry]\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH=/usr/bin/tool\n";
        // A null QByteArray, unlike an empty one, makes the test skip writing the file.
        QTest::newRow("no settings file")
            << QByteArray() << sysInfoKey << "PATH" << std::optional<QString>();
        QTest::newRow("plain space in the key")
            << plain << sysInfoKey << "PATH" << std::optional<QString>(u"/usr/bin/tool"_qs);
        QTest::newRow("space as Qt writes it")
            << QByteArray("[registry]\n"
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared%20Tools\\MSINFO\\PATH=/opt/x\n")
            << sysInfoKey << "PATH" << std::optional<QString>(u"/opt/x"_qs);
        QTest::newRow("value missing, key present")
            << plain << sysInfoKey << "OTHER" << std::optional<QString>();
        QTest::newRow("key missing") << plain << "SOFTWARE\\Microsoft\\Shared Tools Location"
                                     << "MSINFO" << std::optional<QString>();
        // Here the path ends at MSINFO, which is a group holding PATH and has no value itself.
        QTest::newRow("a parent key is no value") << plain << "SOFTWARE\\Microsoft\\Shared Tools"
                                                  << "MSINFO" << std::optional<QString>();
        QTest::newRow("empty value is found")
            << QByteArray("[registry]\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH=\n")
            << sysInfoKey << "PATH" << std::optional<QString>(QString());
        QTest::newRow("quoted value keeps its spaces and commas")
            << QByteArray("[registry]\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH="
                          "\"/opt/Shared Tools/a,b/tool\"\n")
            << sysInfoKey << "PATH" << std::optional<QString>(u"/opt/Shared Tools/a,b/tool"_qs);
        // QSettings splits an unquoted value at its commas, here into "/opt/a" and "b/tool", so
        // the lookup has to give the joined text back.
        QTest::newRow("unquoted comma stays in the text") << QByteArray(
            "[registry]\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH="
            "/opt/a,b/tool\n") << sysInfoKey << "PATH" << std::optional<QString>(u"/opt/a,b/tool"_qs);
        // Inside the quotes the file holds the escape \0, which QSettings turns into a NUL
        // character at the end of the text.
        QTest::newRow("terminating NUL dropped")
            << QByteArray("[registry]\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH="
                          "\"/opt/tool\\0\"\n")
            << sysInfoKey << "PATH" << std::optional<QString>(u"/opt/tool"_qs);
        // QSettings reads the entries of [General] as keys without a group, so this one gets no
        // registry/ prefix.
        QTest::newRow("other groups are not the registry")
            << QByteArray("[General]\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH=/x\n")
            << sysInfoKey << "PATH" << std::optional<QString>();
    }

    void readsTheSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, valueName);
        QFETCH(std::optional<QString>, expected);

        if (!file.isNull()) {
            QVERIFY(QDir().mkpath(TestFolders::configHome() + QStringLiteral("/Tikora")));
            QFile out(settingsFile());
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(file);
            out.flush(); // else closing would stamp the file anew
            // QSettings keeps a parsed file until its size or time changes; rows
            // written within one millisecond could share both.
            static int rewrites = 0;
            // The counter lasts across rows: the first file is put 1 s ahead of the clock, the
            // second 2 s, so files of equal size still differ in time.
            out.setFileTime(QDateTime::currentDateTime().addSecs(++rewrites),
                            QFileDevice::FileModificationTime);
        }
        QCOMPARE(Registry::localMachineValue(key, valueName), expected);
    }

    void readsWhatQSettingsWrote()
    {
        const QString tool = QStringLiteral("/opt/Shared Tools/msinfo, the tool");
        {
            // The block releases the settings before the lookup, as QSettings may hold changes
            // back until it is destroyed.
            const auto settings = SuiteSettings::open();
            settings->setValue(Registry::settingsKey(sysInfoKey, QStringLiteral("PATH")), tool);
        }
        QCOMPARE(Registry::localMachineValue(sysInfoKey, QStringLiteral("PATH")),
                 std::optional<QString>(tool));
    }

    void readingWritesNothing()
    {
        QVERIFY(!Registry::localMachineValue(sysInfoKey, QStringLiteral("PATH")));
        QVERIFY(!QFile::exists(settingsFile()));
    }
};

TIKORA_TEST_MAIN_GUILESS(TestRegistry)
#include "tst_registry.moc"
