/*
 * Checks which paths SampleDatabases agrees to delete, and that deleting a database takes its side
 * files along. Qt Test runs the setup once before the other slots, and both tests rely on the
 * folders it makes under the shared root. The path rules are a table of paths with expected
 * answers, judged without deleting anything.
 */
#include "SampleDatabases.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The benchmarks' sample files are removed and made anew at every run: that may
// only ever happen inside the run's own temporary folder, wherever the path came from.
class TestSampleDatabases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mayRemoveOnlyInsideItsFolder_data();
    void mayRemoveOnlyInsideItsFolder();
    void removesTheFileAndItsCompanions();
};

void TestSampleDatabases::initTestCase()
{
    const QString root = TestEnvironment::root();
    // Also creates "inner", where the removal test later puts its files.
    QVERIFY(QDir(root).mkpath(QStringLiteral("inner/deeper")));
    // Must exist: a missing folder is refused anyway, so the sibling row would prove nothing about
    // names.
    QVERIFY(QDir().mkpath(root + QStringLiteral("-sibling")));
    // A folder inside that leads out of it.
    QVERIFY(QFile::link(QDir::tempPath(), root + QStringLiteral("/way-out")));
}

void TestSampleDatabases::mayRemoveOnlyInsideItsFolder_data()
{
    const QString root = TestEnvironment::root();
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("allowed");
    // Nothing here creates this file, so the answer has to come from its folder.
    QTest::newRow("in the folder") << root + QStringLiteral("/employees-1000.db") << true;
    QTest::newRow("in a folder within") << root + QStringLiteral("/inner/deeper/x.db") << true;
    // Resolves to x.db directly in the root.
    QTest::newRow("back into it") << root + QStringLiteral("/inner/../x.db") << true;
    QTest::newRow("out of it by ..") << root + QStringLiteral("/../Tikora.mdb") << false;
    // The root's full text is a prefix of this path, so a bare prefix comparison would wrongly
    // accept it.
    QTest::newRow("a sibling named like it") << root + QStringLiteral("-sibling/Tikora.mdb") << false;
    QTest::newRow("through a link that leads out") << root + QStringLiteral("/way-out/Tikora.mdb") << false;
    QTest::newRow("elsewhere") << QDir::tempPath() + QStringLiteral("/Tikora.mdb") << false;
    QTest::newRow("relative to the working folder") << QStringLiteral("Tikora.mdb") << false;
    QTest::newRow("in a folder that is not there") << root + QStringLiteral("/missing/x.db") << false;
}

void TestSampleDatabases::mayRemoveOnlyInsideItsFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    QCOMPARE(SampleDatabases::mayRemove(path), allowed);
}

void TestSampleDatabases::removesTheFileAndItsCompanions()
{
    const QString path = TestEnvironment::root() + QStringLiteral("/inner/sample.db");
    // The empty suffix is the database itself; -wal and -shm are SQLite's side files. Each QFile
    // closes at the end of its pass, before the removal.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(path + suffix);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SampleDatabases::removeFiles(path);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QVERIFY2(!QFile::exists(path + suffix), qPrintable(path + suffix));
}

TIKORA_TEST_MAIN(TestSampleDatabases)

#include "tst_sampledatabases.moc"
