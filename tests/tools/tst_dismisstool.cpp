// tikora-db dismiss and reinstate run as a process, on the file or (with -backend
// postgres) the test server: the number found whatever its letter case, today's
// day stored and cleared, and the command lines it refuses without changing anything.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QtTest>

class TestDismissTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dismissesAndReinstates();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();

private:
    QList<StoredRecord> records();

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestDismissTool::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")}});
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), QStringLiteral("de Íñigo"));
}

void TestDismissTool::cleanup()
{
    m_db.reset();
}

QList<StoredRecord> TestDismissTool::records()
{
    return m_db->records(Schema::datos());
}

void TestDismissTool::dismissesAndReinstates()
{
    const QList<StoredRecord> before = records();
    const QDate first = QDate::currentDate();
    ToolRun run = runTool({QStringLiteral("dismiss"), QStringLiteral("ñú7")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Se dio de baja al empleado «ñú7»")), qPrintable(run.out));
    QVERIFY(run.err.isEmpty());
    QList<StoredRecord> after = records();
    const QString day = after.at(1).values.value(Schema::baja()).toString();
    QVERIFY2(day == first.toString(Qt::ISODate) || day == QDate::currentDate().toString(Qt::ISODate),
             qPrintable(day));
    QCOMPARE(after.at(0).values, before.at(0).values);

    run = runTool({QStringLiteral("dismiss"), QStringLiteral("ÑÚ7")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ya estaba dado de baja")), qPrintable(run.err));
    QCOMPARE(records().at(1).values.value(Schema::baja()).toString(), day);

    run = runTool({QStringLiteral("reinstate"), QStringLiteral("ÑÚ7")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Se reactivó al empleado «ÑÚ7»")), qPrintable(run.out));
    after = records();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

void TestDismissTool::refusalsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    for (const QString &command : {QStringLiteral("dismiss"), QStringLiteral("reinstate")}) {
        const QByteArray name = command.toLatin1();
        QTest::addRow("%s: no number", name.constData())
            << QStringList{command} << 2 << QStringLiteral("necesita el número de control");
        QTest::addRow("%s: two numbers", name.constData())
            << QStringList{command, QStringLiteral("E001"), QStringLiteral("ÑÚ7")} << 2
            << QStringLiteral("sobra «ÑÚ7»");
        QTest::addRow("%s: empty number", name.constData())
            << QStringList{command, QString()} << 2 << QStringLiteral("vacío");
        QTest::addRow("%s: an option", name.constData())
            << QStringList{command, QStringLiteral("--all")} << 2
            << QStringLiteral("no conoce «--all»");
        QTest::addRow("%s: unknown number", name.constData())
            << QStringList{command, QStringLiteral("Z999")} << 1
            << QStringLiteral("Ningún empleado tiene el número de control «Z999»");
        QTest::addRow("%s: part of a number", name.constData())
            << QStringList{command, QStringLiteral("E00")} << 1 << QStringLiteral("«E00»");
    }
    QTest::newRow("reinstate: an active one")
        << QStringList{QStringLiteral("reinstate"), QStringLiteral("e001")} << 1
        << QStringLiteral("no está dado de baja");
}

void TestDismissTool::refusalsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QList<StoredRecord> before = records();

    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (exitCode == 2)
        QVERIFY2(run.err.contains(QStringLiteral("dismiss NUMCON")), qPrintable(run.err)); // the usage
    QVERIFY(run.out.isEmpty());
    const QList<StoredRecord> after = records();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

TIKORA_TEST_MAIN_GUILESS(TestDismissTool)

#include "tst_dismisstool.moc"
