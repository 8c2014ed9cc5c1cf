// tikora-db import-overtime, run as a process on CSV files: what is stored for
// good files, and for a bad one the line and column named with nothing stored.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestFolders.h"
#include "store/FieldConversion.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QtTest>

namespace {

const QByteArray header = "NumCon,Semana,TotalHrsExtraTrab,CostoHora,TotalPagar\n";

// Every overtime record in table order, as "NumCon|Semana|hours|rate|pay" read
// back as the windows would read it (C locale).
QStringList overtimeRows(Store &store)
{
    const TableDef *def = Schema::table(Schema::horasExtras());
    QSqlQuery query(store.connection());
    query.exec(QStringLiteral("SELECT * FROM \"tbHorasExtras/Sanciones\" ORDER BY rowid"));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (const FieldDef &field : def->fields)
            values << FieldConversion::toText(field.kind, query.value(field.name), QLocale::c());
        rows << values.join(u'|');
    }
    query.finish();
    return rows;
}

QString writeCsv(const QByteArray &content)
{
    const QString path = TestFolders::root() + QStringLiteral("/horas.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

QProcessEnvironment withLocale(const QByteArray &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    return environment;
}

const QString earlierRow = QStringLiteral("E002|11|1|1|1");

} // namespace

class TestOvertimeImportTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { removeDatabaseAndSettings(); }

    void goodFiles_data();
    void goodFiles();
    void badFiles_data();
    void badFiles();
    void missingFile();
    void missingDatabase();
    void unknownNumbersAreWarnedOfTenAtMost_data();
    void unknownNumbersAreWarnedOfTenAtMost();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
};

void TestOvertimeImportTool::goodFiles_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("warning");

    QTest::newRow("plain") << header + "E001,12,5.5,62.5,343.75\nE001,13,2,62.5,125\n"
                           << QByteArray("C.UTF-8")
                           << QStringList{QStringLiteral("E001|12|5.5|62.5|343.75"),
                                          QStringLiteral("E001|13|2|62.5|125")}
                           << QString();
    QTest::newRow("quoted comma and quotes")
        << header + "E001,\"12, marzo\",1,10,10\nE001,\"La \"\"buena\"\"\",1,10,10\n"
        << QByteArray("C.UTF-8")
        << QStringList{QStringLiteral("E001|12, marzo|1|10|10"), QStringLiteral("E001|La \"buena\"|1|10|10")}
        << QString();
    QTest::newRow("quoted line break")
        << header + "E001,\"semana\n12\",1,1,1\n"
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("E001|semana\n12|1|1|1")} << QString();
    QTest::newRow("accented control number")
        << header + "Ñú-01,12,1.25,80,100\n"
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("Ñú-01|12|1.25|80|100")}
        << QStringLiteral("«Ñú-01»");
    QTest::newRow("byte order mark, CRLF, other column order")
        << QByteArray("\xEF\xBB\xBFSemana,NumCon,TotalPagar,CostoHora,TotalHrsExtraTrab\r\n12,E001,343.75,62.5,5.5\r\n")
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("E001|12|5.5|62.5|343.75")} << QString();
    QTest::newRow("blanks kept in text, trimmed around figures")
        << header + "E001, 12 , 3 ,  10.5 ,31.5\n"
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("E001| 12 |3|10.5|31.5")} << QString();
    QTest::newRow("signs and small amounts")
        << header + "E001,12,-1.5,0.0001,-20\n"
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("E001|12|-1.5|0.0001|-20")} << QString();
    QTest::newRow("regional comma, quoted, and a dot")
        << header + "E001,12,\"2,5\",\"62,5\",\"156,25\"\nE001,13,1.5,10,15\n"
        << QByteArray("es_ES.UTF-8")
        << QStringList{QStringLiteral("E001|12|2.5|62.5|156.25"), QStringLiteral("E001|13|1.5|10|15")}
        << QString();
    QTest::newRow("empty lines skipped")
        << header + "\nE001,12,1,1,1\n\n\n"
        << QByteArray("C.UTF-8") << QStringList{QStringLiteral("E001|12|1|1|1")} << QString();
    QTest::newRow("no line end at the end")
        << header + "E001,12,1,1,1" << QByteArray("C.UTF-8")
        << QStringList{QStringLiteral("E001|12|1|1|1")} << QString();
    QTest::newRow("header only") << header << QByteArray("C.UTF-8") << QStringList() << QString();
}

void TestOvertimeImportTool::goodFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, rows);
    QFETCH(QString, warning);

    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("José Pérez Núñez"), QStringLiteral("x"));
    db.addRecord(Schema::horasExtras(),
                 {{QStringLiteral("NumCon"), QStringLiteral("E002")},
                  {QStringLiteral("Semana"), QStringLiteral("11")},
                  {QStringLiteral("TotalHrsExtraTrab"), 1.0},
                  {QStringLiteral("CostoHora"), QStringLiteral("1")},
                  {QStringLiteral("TotalPagar"), QStringLiteral("1")}});

    const ToolRun run = runTool({QStringLiteral("import-overtime"), writeCsv(csv)}, QByteArray(),
                                withLocale(locale));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Se importaron %1 filas").arg(rows.size())),
             qPrintable(run.out));
    if (warning.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(warning), qPrintable(run.err));
    QCOMPARE(overtimeRows(db.store()), QStringList{earlierRow} + rows);
}

void TestOvertimeImportTool::badFiles_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("message");

    const QByteArray c = "C.UTF-8";
    QTest::newRow("bad number on line 3")
        << header + "E001,12,5.5,62.5,343.75\nE001,13,dos,62.5,125\n"
        << c
        << QStringList{QStringLiteral("línea 3"), QStringLiteral("«TotalHrsExtraTrab»"),
                       QStringLiteral("«dos»")};
    QTest::newRow("bad amount after a field of two lines")
        << header + "E001,\"semana\n12\",1,1,1\nE001,14,1,1,abc\n"
        << c
        << QStringList{QStringLiteral("línea 4"), QStringLiteral("«TotalPagar»"), QStringLiteral("«abc»")};
    QTest::newRow("too few columns")
        << header + "E001,12,1,1,1\nE001,12,1,1\n"
        << c << QStringList{QStringLiteral("línea 3"), QStringLiteral("4 campos")};
    QTest::newRow("too many columns")
        << header + "E001,12,1,1,1,extra\n"
        << c << QStringList{QStringLiteral("línea 2"), QStringLiteral("6 campos")};
    QTest::newRow("comma decimal without quotes")
        << header + "E001,12,2,5,1,1\n"
        << c << QStringList{QStringLiteral("línea 2"), QStringLiteral("campos")};
    QTest::newRow("empty control number")
        << header + ",12,1,1,1\n"
        << c << QStringList{QStringLiteral("línea 2"), QStringLiteral("«NumCon»")};
    QTest::newRow("comma decimal where the region has a dot")
        << header + "E001,12,\"2,5\",1,1\n"
        << c
        << QStringList{QStringLiteral("línea 2"), QStringLiteral("«TotalHrsExtraTrab»"),
                       QStringLiteral("«2,5»")};
    QTest::newRow("digit grouping")
        << header + "E001,12,1,\"1,000.50\",1\n"
        << c << QStringList{QStringLiteral("línea 2"), QStringLiteral("«CostoHora»")};
    QTest::newRow("regional grouping")
        << header + "E001,12,1,\"1.000,50\",1\n"
        << QByteArray("es_ES.UTF-8")
        << QStringList{QStringLiteral("línea 2"), QStringLiteral("«CostoHora»")};
    QTest::newRow("amount out of range")
        << header + "E001,12,1,1000000000000000,1\n"
        << c
        << QStringList{QStringLiteral("línea 2"), QStringLiteral("«CostoHora»"),
                       QStringLiteral("fuera del rango")};
    QTest::newRow("empty amount") << header + "E001,12,1,,1\n"
                                  << c
                                  << QStringList{QStringLiteral("línea 2"), QStringLiteral("«CostoHora»")};
    QTest::newRow("empty hours") << header + "E001,12,,1,1\n"
                                 << c
                                 << QStringList{QStringLiteral("línea 2"),
                                                QStringLiteral("«TotalHrsExtraTrab»")};
    QTest::newRow("unknown column")
        << QByteArray("NumCon,Semana,Horas,CostoHora,TotalPagar\nE001,12,1,1,1\n") << c
        << QStringList{QStringLiteral("línea 1"), QStringLiteral("«Horas»")};
    QTest::newRow("missing column")
        << QByteArray("NumCon,Semana,TotalHrsExtraTrab,CostoHora\nE001,12,1,1\n") << c
        << QStringList{QStringLiteral("línea 1"), QStringLiteral("«TotalPagar»")};
    QTest::newRow("repeated column")
        << QByteArray("NumCon,Semana,TotalHrsExtraTrab,CostoHora,TotalPagar,Semana\nE001,12,1,1,1,1\n")
        << c << QStringList{QStringLiteral("línea 1"), QStringLiteral("«Semana»")};
    QTest::newRow("quote never closed")
        << header + "E001,12,1,1,1\nE001,\"12,1,1,1\nE001,13,1,1,1\n"
        << c << QStringList{QStringLiteral("línea 3"), QStringLiteral("comillas")};
    QTest::newRow("text after a closing quote")
        << header + "E001,\"12\"x,1,1,1\n"
        << c << QStringList{QStringLiteral("línea 2"), QStringLiteral("comillas")};
    QTest::newRow("not UTF-8 on line 3")
        << header + "E001,12,1,1,1\nE001,sem\xe1na,1,1,1\n"
        << c << QStringList{QStringLiteral("línea 3"), QStringLiteral("UTF-8")};
    QTest::newRow("empty file") << QByteArray() << c << QStringList{QStringLiteral("vacío")};
}

void TestOvertimeImportTool::badFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, message);

    DatabaseFixture db;
    db.addRecord(Schema::horasExtras(),
                 {{QStringLiteral("NumCon"), QStringLiteral("E002")},
                  {QStringLiteral("Semana"), QStringLiteral("11")},
                  {QStringLiteral("TotalHrsExtraTrab"), 1.0},
                  {QStringLiteral("CostoHora"), QStringLiteral("1")},
                  {QStringLiteral("TotalPagar"), QStringLiteral("1")}});

    const QString file = writeCsv(csv);
    const ToolRun run =
        runTool({QStringLiteral("import-overtime"), file}, QByteArray(), withLocale(locale));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    for (const QString &part : message)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    QVERIFY2(run.err.contains(file), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("No se importó ninguna fila")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("Se importaron")));
    QCOMPARE(overtimeRows(db.store()), QStringList{earlierRow});
}

void TestOvertimeImportTool::missingFile()
{
    DatabaseFixture db;
    const QString file = TestFolders::root() + QStringLiteral("/no-existe.csv");
    const ToolRun run = runTool({QStringLiteral("import-overtime"), file});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(file), qPrintable(run.err));
    QCOMPARE(db.count(Schema::horasExtras()), 0);
}

void TestOvertimeImportTool::missingDatabase()
{
    const ToolRun run = runTool({QStringLiteral("import-overtime"), writeCsv(header + "E001,12,1,1,1\n")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("tikora-db init")), qPrintable(run.err));
    QVERIFY(!QFile::exists(EmployeeDatabase::path()));
}

void TestOvertimeImportTool::unknownNumbersAreWarnedOfTenAtMost_data()
{
    QTest::addColumn<int>("unknown");      // numbers that no employee has
    QTest::addColumn<QString>("lastLine"); // the last line of the warnings

    QTest::newRow("three") << 3 << QStringLiteral("Aviso: línea 8: ningún empleado tiene el número de control «X002».");
    QTest::newRow("ten") << 10 << QStringLiteral("Aviso: línea 15: ningún empleado tiene el número de control «X009».");
    QTest::newRow("eleven") << 11
                            << QStringLiteral(
                                   "Aviso: otro número de control tampoco es de ningún empleado. "
                                   "En total, 13 filas son de números que ningún empleado tiene.");
    QTest::newRow("two thousand") << 2000
                                  << QStringLiteral("Aviso: otros 1990 números de control tampoco son de ningún empleado. En total, 2002 "
                                                    "filas son de números que ningún empleado tiene.");
}

// A file for the wrong company names thousands of numbers: the first ten are
// named, with their line, and one more line counts the rest. Every row is
// imported all the same.
void TestOvertimeImportTool::unknownNumbersAreWarnedOfTenAtMost()
{
    QFETCH(int, unknown);
    QFETCH(QString, lastLine);
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("Ana"), QString());
    // Two rows of a known number, then the unknown ones, the first of them three times.
    QByteArray csv = header + "E001,1,1,1,1\nX000,1,1,1,1\nX000,2,1,1,1\nE001,2,1,1,1\nx000,3,1,1,1\n";
    for (int i = 1; i < unknown; ++i)
        csv += "X" + QByteArray::number(i).rightJustified(3, '0') + ",1,1,1,1\n";

    const ToolRun run = runTool({QStringLiteral("import-overtime"), writeCsv(csv)});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), qMin(unknown, 10) + (unknown > 10 ? 1 : 0));
    QCOMPARE(lines.first(),
             QStringLiteral("Aviso: línea 3: ningún empleado tiene el número de control «X000»."));
    QCOMPARE(lines.last(), lastLine);
    QCOMPARE(overtimeRows(db.store()).size(), unknown + 4);
}

void TestOvertimeImportTool::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe, as from cron") << false;
}

// By hand, standard error shows how far the import is; from a script it holds
// nothing but what the import has to say.
void TestOvertimeImportTool::progressOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("Ana"), QString());
    QByteArray csv = header;
    for (int i = 0; i < 3000; ++i)
        csv += "E001," + QByteArray::number(i) + ",1,1,1\n";
    const QStringList arguments{QStringLiteral("import-overtime"), writeCsv(csv)};

    const ToolRun run = terminal ? runToolWithTerminal(arguments) : runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Se importaron 3000 filas a tbHorasExtras/Sanciones.\n"));
    QCOMPARE(overtimeRows(db.store()).size(), 3000);
    if (!terminal) {
        QCOMPARE(run.err, QString());
        return;
    }
    for (const QString &step :
         {QStringLiteral("Comprobando los números de control"), QStringLiteral("Importando")}) {
        QVERIFY2(run.err.contains(QStringLiteral("\r") + step + QStringLiteral(": 0 de 3000 filas")),
                 qPrintable(run.err));
        // The last count stays on its own line, with the rate.
        const QString done(QStringLiteral("\r%1: 3000 de 3000 filas, \\d+ filas/s, en "
                                          "\\d+\\.\\d s\r\n"));
        QVERIFY2(run.err.contains(QRegularExpression(done.arg(step))), qPrintable(run.err));
    }
}

TIKORA_TEST_MAIN_GUILESS(TestOvertimeImportTool)
#include "tst_overtimeimporttool.moc"
