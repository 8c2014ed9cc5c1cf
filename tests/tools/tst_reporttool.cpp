// tikora-db report run as a process, as cron runs it: the CSV of a period read from
// the database (the file, or with -backend postgres the test server), and the
// command lines it refuses without writing anything.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimeZone>
#include <QtTest>

namespace {

const QByteArray bom("\xEF\xBB\xBF");

// The child's region and zone are fixed, so that the separator, the reading of the
// old row and the times are the same on every machine.
QProcessEnvironment reportEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_MX.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("es_MX.UTF-8"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("America/Mexico_City"));
    return environment;
}

ToolRun report(const QStringList &arguments)
{
    return runTool(QStringList{QStringLiteral("report")} + arguments, QByteArray(), reportEnvironment());
}

// The bytes of standard output as they came, byte-order mark included.
QByteArray reportBytes(const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessEnvironment(reportEnvironment());
    process.start(QStringLiteral(TIKORA_DB), QStringList{QStringLiteral("report")} + arguments);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), QTimeZone(-6 * 3600));
}

void addRegistration(DatabaseFixture &db, const QString &table, const QString &numCon, const QDateTime &moment)
{
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    db.addRecord(table,
                 {{QStringLiteral("NumCon"), numCon},
                  {QStringLiteral("Fecha"), moment.date().toString(QStringLiteral("dd/MM/yy"))},
                  {timeField, moment.time().toString(QStringLiteral("HH:mm:ss"))},
                  {QStringLiteral("Momento"), moment},
                  {QStringLiteral("Día"), moment.date()}});
}

// Two employees, one of them on nights, a week from Monday 3 March 2025.
void fill(DatabaseFixture &db)
{
    const QString in = Schema::registroEntradas();
    const QString out = Schema::registroSalidas();
    db.addEmployee(QStringLiteral("A100"), QStringLiteral("Peña Ñúñez, Ana"), QString(),
                   {{QStringLiteral("HoraEntrada"), QTime(8, 0)},
                    {QStringLiteral("HoraSalida"), QTime(16, 0)},
                    {QStringLiteral("De(día)"), QStringLiteral("Lunes")},
                    {QStringLiteral("A(día)"), QStringLiteral("Viernes")}});
    db.addEmployee(QStringLiteral("B200"), QStringLiteral("Luis Ortiz"), QString(),
                   {{QStringLiteral("HoraEntrada"), QTime(22, 0)},
                    {QStringLiteral("HoraSalida"), QTime(6, 0)},
                    {QStringLiteral("De(día)"), QStringLiteral("lunes")},
                    {QStringLiteral("A(día)"), QStringLiteral("viernes")}});
    addRegistration(db, in, QStringLiteral("A100"), at(3, 8, 15));
    addRegistration(db, out, QStringLiteral("A100"), at(3, 16, 0));
    addRegistration(db, in, QStringLiteral("a100"), at(4, 7, 58));
    addRegistration(db, out, QStringLiteral("a100"), at(4, 17, 30));
    addRegistration(db, in, QStringLiteral("A100"), at(10, 8, 0)); // after the period
    addRegistration(db, in, QStringLiteral("B200"), at(3, 22, 0));
    addRegistration(db, out, QStringLiteral("B200"), at(4, 6, 5));
    // Stored before the moment was: only the texts the employee window showed.
    db.addRecord(in,
                 {{QStringLiteral("NumCon"), QStringLiteral("B200")},
                  {QStringLiteral("Fecha"), QStringLiteral("04/03/25")},
                  {QStringLiteral("HoraEntrada"), QStringLiteral("21:55:00")}});
    // The last night's exit falls on the day after the period.
    addRegistration(db, in, QStringLiteral("B200"), at(5, 22, 0));
    addRegistration(db, out, QStringLiteral("B200"), at(6, 6, 0));
    addRegistration(db, in, QStringLiteral("Z999"), at(4, 9, 0));
}

const QString header = QStringLiteral("Número de control,Nombre,Fecha,Día,Entrada,Salida,Horas trabajadas,Minutos de retardo,"
                                      "Minutos de salida anticipada,Minutos extra,Observaciones\r\n");

const QStringList period{QStringLiteral("--from"), QStringLiteral("2025-03-03"),
                         QStringLiteral("--to"), QStringLiteral("2025-03-05")};

} // namespace

class TestReportTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void csvOfThePeriod_data();
    void csvOfThePeriod();
    void outputFileHoldsTheSameBytes();
    void unknownEmployeeWritesNothing();
    void weekendWithoutRegistrations();
    void unwritableFolderLeavesNothing_data();
    void unwritableFolderLeavesNothing();
    void wrongUse_data();
    void wrongUse();
    void pdfReadsBack();

private:
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestReportTool::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    fill(*m_db);
}

void TestReportTool::cleanup()
{
    m_db.reset();
    QDir(TestFolders::dataHome() + QStringLiteral("/salida")).removeRecursively();
}

void TestReportTool::csvOfThePeriod_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("expected");
    const QString ana =
        QStringLiteral("A100,\"Peña Ñúñez, Ana\",2025-03-03,Lunes,08:15,16:00,7:45,15,0,0,Retardo\r\n"
                       "A100,\"Peña Ñúñez, Ana\",2025-03-04,Martes,07:58,17:30,9:32,0,0,90,\r\n"
                       "A100,\"Peña Ñúñez, Ana\",2025-03-05,Miércoles,,,,0,0,0,Falta\r\n");
    const QString luis = QStringLiteral("B200,Luis Ortiz,2025-03-03,Lunes,22:00,06:05,8:05,0,0,0,\r\n"
                                        "B200,Luis Ortiz,2025-03-04,Martes,21:55,,,0,0,0,Sin salida\r\n"
                                        "B200,Luis Ortiz,2025-03-05,Miércoles,22:00,06:00,8:00,0,0,0,\r\n");
    const QString stray =
        QStringLiteral("Z999,,2025-03-04,Martes,09:00,,,0,0,0,Número de control no existente\r\n");
    QTest::newRow("everyone") << QStringList() << header + ana + luis + stray;
    QTest::newRow("one employee, other letter case")
        << QStringList{QStringLiteral("--employee"), QStringLiteral("b200")} << header + luis;
    QTest::newRow("as csv by name") << QStringList{QStringLiteral("--format"), QStringLiteral("csv"),
                                                   QStringLiteral("--employee"), QStringLiteral("a100")}
                                    << header + ana;
}

void TestReportTool::csvOfThePeriod()
{
    QFETCH(QStringList, more);
    QFETCH(QString, expected);
    int exitCode = -1;
    const QByteArray bytes = reportBytes(period + more, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(bytes.startsWith(bom));
    QCOMPARE(QString::fromUtf8(bytes.mid(bom.size())), expected);
}

void TestReportTool::outputFileHoldsTheSameBytes()
{
    int exitCode = -1;
    const QByteArray printed = reportBytes(period, &exitCode);
    QCOMPARE(exitCode, 0);
    const QString fileName = TestFolders::dataHome() + QStringLiteral("/salida/semana.csv");
    QVERIFY(QDir().mkpath(TestFolders::dataHome() + QStringLiteral("/salida")));
    const ToolRun run = report(period + QStringList{QStringLiteral("--output"), fileName});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(fileName), qPrintable(run.out));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), printed);
    // Only the report: nothing left aside.
    QCOMPARE(QDir(TestFolders::dataHome() + QStringLiteral("/salida")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("semana.csv")});
}

void TestReportTool::unknownEmployeeWritesNothing()
{
    const QString fileName = TestFolders::dataHome() + QStringLiteral("/salida/nadie.csv");
    QVERIFY(QDir().mkpath(TestFolders::dataHome() + QStringLiteral("/salida")));
    const ToolRun run = report(period
                               + QStringList{QStringLiteral("--employee"), QStringLiteral("Z999"),
                                             QStringLiteral("--output"), fileName});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ningún empleado tiene el número de control «Z999»")),
             qPrintable(run.err));
    QVERIFY(!QFile::exists(fileName));
}

void TestReportTool::weekendWithoutRegistrations()
{
    // No working day and no registration: each day is listed, and none is an absence.
    int exitCode = -1;
    const QByteArray bytes = reportBytes({QStringLiteral("--from"), QStringLiteral("2025-03-08"),
                                          QStringLiteral("--to"), QStringLiteral("2025-03-09")},
                                         &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(bytes.startsWith(bom));
    QCOMPARE(QString::fromUtf8(bytes.mid(bom.size())),
             header
                 + QStringLiteral("A100,\"Peña Ñúñez, Ana\",2025-03-08,Sábado,,,,0,0,0,\r\n"
                                  "A100,\"Peña Ñúñez, Ana\",2025-03-09,Domingo,,,,0,0,0,\r\n"
                                  "B200,Luis Ortiz,2025-03-08,Sábado,,,,0,0,0,\r\n"
                                  "B200,Luis Ortiz,2025-03-09,Domingo,,,,0,0,0,\r\n"));
}

void TestReportTool::unwritableFolderLeavesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("missing folder") << TestFolders::dataHome() + QStringLiteral("/salida/no-existe");
    // Root may write anywhere, but not below a file.
    QTest::newRow("below a file") << TestFolders::dataHome() + QStringLiteral("/salida/archivo");
}

void TestReportTool::unwritableFolderLeavesNothing()
{
    QFETCH(QString, folder);
    const QString base = TestFolders::dataHome() + QStringLiteral("/salida");
    QVERIFY(QDir().mkpath(base));
    QFile plain(base + QStringLiteral("/archivo"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ToolRun run =
        report(period + QStringList{QStringLiteral("--output"), folder + QStringLiteral("/r.csv")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(folder), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("No se escribió el reporte")));
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("archivo")});
}

void TestReportTool::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString from = QStringLiteral("--from");
    const QString to = QStringLiteral("--to");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("report necesita --from");
    QTest::newRow("no end") << QStringList{from, QStringLiteral("2025-03-03")}
                            << QStringLiteral("report necesita --to");
    QTest::newRow("no start") << QStringList{to, QStringLiteral("2025-03-03")}
                              << QStringLiteral("report necesita --from");
    QTest::newRow("value missing") << QStringList{from, QStringLiteral("2025-03-03"), to}
                                   << QStringLiteral("a --to le falta su valor");
    QTest::newRow("regional date")
        << QStringList{from, QStringLiteral("03/03/25"), to, QStringLiteral("2025-03-05")}
        << QStringLiteral("«03/03/25» no es una fecha");
    QTest::newRow("no such day") << QStringList{from, QStringLiteral("2025-02-30"), to,
                                                QStringLiteral("2025-03-05")}
                                 << QStringLiteral("«2025-02-30» no es una fecha");
    QTest::newRow("from after to")
        << QStringList{from, QStringLiteral("2025-03-06"), to, QStringLiteral("2025-03-05")}
        << QStringLiteral("el periodo empieza (2025-03-06) después de terminar (2025-03-05)");
    QTest::newRow("unknown option") << period + QStringList{QStringLiteral("--todos")}
                                    << QStringLiteral("report no conoce «--todos»");
    QTest::newRow("twice") << period + QStringList{from, QStringLiteral("2025-03-01")}
                           << QStringLiteral("report lleva --from una sola vez");
    QTest::newRow("unknown format")
        << period + QStringList{QStringLiteral("--format"), QStringLiteral("xlsx")}
        << QStringLiteral("formato desconocido «xlsx»");
    QTest::newRow("pdf to the terminal")
        << period + QStringList{QStringLiteral("--format"), QStringLiteral("pdf")}
        << QStringLiteral("el formato pdf necesita --output");
}

void TestReportTool::wrongUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(QDir().mkpath(TestFolders::dataHome() + QStringLiteral("/salida")));
    const ToolRun run = report(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Uso: tikora-db")));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(TestFolders::dataHome() + QStringLiteral("/salida")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
}

// With no display at all, as from cron: the PDF holds the report's texts, accents
// and page numbers included, as a reader of PDFs gives them back.
void TestReportTool::pdfReadsBack()
{
    const QString pdf = TestFolders::dataHome() + QStringLiteral("/reporte.pdf");
    QProcessEnvironment environment = reportEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const ToolRun run = runTool(QStringList{QStringLiteral("report")} + period
                                    + QStringList{QStringLiteral("--format"), QStringLiteral("pdf"),
                                                  QStringLiteral("--output"), pdf},
                                QByteArray(), environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(pdf), qPrintable(run.out));

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForStarted())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(pdftotext.waitForFinished(60000));
    QCOMPARE(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString &expected :
         {QStringLiteral("Reporte de asistencia"), QStringLiteral("2025-03-03"),
          QStringLiteral("2025-03-05"), QStringLiteral("Peña Ñúñez, Ana"), QStringLiteral("Luis Ortiz"),
          QStringLiteral("Z999"), QStringLiteral("Retardo"), QStringLiteral("Página 1 de")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
}

TIKORA_TEST_MAIN_GUILESS(TestReportTool)
#include "tst_reporttool.moc"
