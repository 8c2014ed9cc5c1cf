// What tikora-db's own changes leave in the audit log, and tikora-db audit reading
// it back as CSV, run as processes on the file or (with -backend postgres) the
// test server: who, where and which program; newest first; one employee's rows;
// and the command lines it refuses.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "audit/AuditLog.h"
#include "platform/SuiteSettings.h"
#include "platform/SystemIdentity.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/CsvWriter.h"

#include <QtTest>

// Changes data through separate runs of the tool and reads the trail back with its audit command,
// comparing the CSV row by row. init() builds a new database with two employees before each test
// or data row, and cleanup() drops it. The order of the runs matters, since the rows are expected
// newest first and one change supplies the old value of a later one. The refused command lines
// must end with exit code 2, a message and no CSV.
class TestAuditTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toolChangesAreReadBackNewestFirst();
    void wrongUse_data();
    void wrongUse();

private:
    QString writeFile(const QString &name, const QByteArray &content);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestAuditTool::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    // The tool is another process and learns of the test server only through the settings, so the
    // address must be stored before the first run.
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Pérez"), QString());
    // Added second, so its row is the newer of the two. The accented number tests matching without
    // regard to letter case, the comma and quotes in the name test the CSV quoting.
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo, \"el Nuevo\""), QString());
}

void TestAuditTool::cleanup()
{
    m_db.reset();
}

QString TestAuditTool::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = TestFolders::root() + QLatin1Char('/') + name;
    QFile file(path);
    // Ends the whole program on failure: QVERIFY can't be used here, as it returns without a value
    // and this function must return a path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

void TestAuditTool::toolChangesAreReadBackNewestFirst()
{
    // Typed in lower case on purpose: the log must show the number as stored, "ÑÚ7". This run must
    // also precede the reinstatement, whose old value is the date set here.
    QCOMPARE(runTool({QStringLiteral("dismiss"), QStringLiteral("ñú7")}).exitCode, 0);
    // Two data rows, which the log sums up as one entry with the count 2.
    const QString csv = writeFile(QStringLiteral("horas.csv"),
                                  "NumCon,Semana,TotalHrsExtraTrab,CostoHora,TotalPagar\nE001,51,2,10,20\n"
                                  "E001,52,1,10,10\n");
    QCOMPARE(runTool({QStringLiteral("import-overtime"), csv}).exitCode, 0);
    const ToolRun admin = runTool({QStringLiteral("set-admin-password")}, "Clave-Admin-1\n");
    QVERIFY2(admin.exitCode == 0, qPrintable(admin.err));
    // Exit code 0 is not enough: the tool must not have mentioned the log (bitácora) on standard
    // error either.
    QVERIFY2(!admin.err.contains(QStringLiteral("bitácora")), qPrintable(admin.err));
    QCOMPARE(runTool({QStringLiteral("reinstate"), QStringLiteral("ÑÚ7")}).exitCode, 0);

    // A day to spare on each side keeps changes made close to midnight inside the period.
    const QDate today = QDate::currentDate();
    const QStringList period{QStringLiteral("audit"), QStringLiteral("--from"),
                             today.addDays(-1).toString(Qt::ISODate), QStringLiteral("--to"),
                             today.addDays(1).toString(Qt::ISODate)};
    ToolRun run = runTool(period);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The byte-order mark is the shared writer's, and the text read drops it.
    const QChar between = CsvWriter::separator(QLocale());
    // The last "\r\n" leaves an empty piece at the end, taken off first, then the titles. Six rows
    // remain: two new employees and the four runs above.
    QStringList lines = run.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeFirst(), AuditLog::titles().join(between));
    // Newest first; the fixture's two new employees are the oldest rows.
    QCOMPARE(lines.size(), 6);
    const QString tool = QStringLiteral("tikora-db");
    // Rows are compared from the user name on; what stands before it in a row is not checked.
    const QString who = SystemIdentity::userName() + between + SystemIdentity::hostName() + between
        + tool + between;
    // An empty string still gets its separators, so a value in the wrong column fails the
    // comparison.
    const auto row = [&](const QStringList &rest) { return rest.join(between); };
    // The last two columns are the old and the new value: reinstating turns today's date into
    // nothing, the dismissal below does the reverse.
    QVERIFY2(lines.at(0).endsWith(who
                                  + row({QStringLiteral("reactivación"), QStringLiteral("ÑÚ7"),
                                         QStringLiteral("Baja"), today.toString(Qt::ISODate), QString()})),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(who + QStringLiteral("cambio de contraseña del administrador")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).endsWith(who
                                  + row({QStringLiteral("importación de horas extras"), QString(),
                                         Schema::horasExtras(), QString(), QStringLiteral("2")})),
             qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).endsWith(who
                                  + row({QStringLiteral("baja"), QStringLiteral("ÑÚ7"),
                                         QStringLiteral("Baja"), QString(), today.toString(Qt::ISODate)})),
             qPrintable(lines.at(3)));
    // A name with the separator and quotes is quoted as the report quotes it.
    QVERIFY2(lines.at(4).endsWith(row({QStringLiteral("alta de empleado"), QStringLiteral("ÑÚ7"), QString(),
                                       QString(), QStringLiteral("\"Íñigo, \"\"el Nuevo\"\"\"")})),
             qPrintable(lines.at(4)));
    // Neither the password nor its hash may reach the log; the hash would show by its "argon2"
    // prefix.
    QVERIFY(!run.out.contains(QStringLiteral("Clave-Admin-1")));
    QVERIFY(!run.out.contains(QStringLiteral("argon2")));

    // One employee's rows, his number in any letter case.
    run = runTool(period + QStringList{QStringLiteral("--employee"), QStringLiteral("ñú7")});
    QCOMPARE(run.exitCode, 0);
    lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The titles plus his hiring, dismissal and reinstatement; the import and the password change
    // carry no employee number.
    QCOMPARE(lines.size(), 1 + 3);

    // A period without changes is a header alone, and said so.
    run = runTool({QStringLiteral("audit"), QStringLiteral("--from"), QStringLiteral("2001-01-01"),
                   QStringLiteral("--to"), QStringLiteral("2001-01-31")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);
    // The notice goes to standard error, so the CSV on standard output still holds just its
    // titles.
    QVERIFY2(run.err.contains(QStringLiteral("no tiene filas")), qPrintable(run.err));
}

void TestAuditTool::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString audit = QStringLiteral("audit");
    QTest::newRow("no period") << QStringList{audit} << QStringLiteral("necesita --from");
    QTest::newRow("no end") << QStringList{audit, "--from", "2026-12-01"}
                            << QStringLiteral("necesita --to");
    // Only the year-month-day form is taken; day/month/year is refused rather than guessed at.
    QTest::newRow("not a date") << QStringList{audit, "--from", "1/12/2026", "--to", "2026-12-31"}
                                << QStringLiteral("no es una fecha");
    QTest::newRow("backwards") << QStringList{audit, "--from", "2026-12-31", "--to", "2026-12-01"}
                               << QStringLiteral("después de terminar");
    // An empty number is an error of its own: read as "no filter", it would list everyone's rows.
    QTest::newRow("empty employee")
        << QStringList{audit, "--from", "2026-12-01", "--to", "2026-12-31", "--employee", ""}
        << QStringLiteral("necesita un número de control");
    QTest::newRow("unknown option")
        << QStringList{audit, "--format", "pdf"} << QStringLiteral("no conoce «--format»");
}

void TestAuditTool::wrongUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Nothing may be printed before the arguments are checked, or output sent to a file would
    // leave a partial CSV there.
    QVERIFY(run.out.isEmpty());
}

TIKORA_TEST_MAIN_GUILESS(TestAuditTool)

#include "tst_audittool.moc"
