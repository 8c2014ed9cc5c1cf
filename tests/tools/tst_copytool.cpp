// tikora-db copy run as a process: between files and, run with -backend postgres,
// between a file and the test server, keeping every value and each table's order.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/DatabaseUrl.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every record of every table, in order, as one comparable list of texts.
QStringList contentsOf(const QString &location)
{
    // Two databases are equal for these tests when their lists are equal. Tables come in the order
    // of the schema and records in the order the store gives them, so a copy that kept every value
    // but shuffled the rows would differ.
    StoreError error;
    auto store = Store::open(location, &error);
    // A database that can't be opened gives a single line with the reason, so the comparison in
    // the test fails and prints why.
    if (!store)
        return {QStringLiteral("cannot open: ") + error.message()};
    QStringList rows;
    for (const TableDef &table : Schema::tables()) {
        store->forEachRecord(
            table.name,
            [&](const StoredRecord &record) {
                QStringList values;
                // The fields are taken in the schema's order and looked up by name, which makes
                // the text of a row independent of how the record keeps its values.
                for (const FieldDef &field : table.fields) {
                    const QVariant value = record.values.value(field.name);
                    // Null and empty text would both print as nothing. The marker keeps them
                    // apart, so a copy that turned the empty Puesto of the first employee into
                    // null is noticed.
                    values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
                }
                // A copy's own row in the log is the target's, not a copied one.
                if (table.name != Schema::bitacora()
                    || record.values.value(QStringLiteral("Acción")).toString() != QLatin1String("copia"))
                    rows << table.name + QLatin1Char(':') + values.join(QLatin1Char('|'));
                return true;
            },
            &error);
    }
    return rows;
}

// The rows that copies into the database left in its log: where from, and how many records.
QStringList copiesOf(const QString &location)
{
    StoreError error;
    auto store = Store::open(location, &error);
    if (!store)
        return {QStringLiteral("cannot open: ") + error.message()};
    QStringList rows;
    store->forEachRecord(
        Schema::bitacora(),
        [&](const StoredRecord &record) {
            // Each copy gives one line, the source and the number of records joined by a bar, such
            // as the path of origen.mdb followed by |8. The lines keep the log's order, which
            // tells the order of the copies.
            if (record.values.value(QStringLiteral("Acción")).toString() == QLatin1String("copia"))
                rows << record.values.value(QStringLiteral("Anterior")).toString()
                        + QLatin1Char('|') + record.values.value(QStringLiteral("Nuevo")).toString();
            return true;
        },
        &error);
    return rows;
}

QString filePath(const QString &name)
{
    return TestFolders::dataHome() + QLatin1Char('/') + name;
}

// SQLite may keep a write-ahead log and a shared-memory file beside the database. If they stayed
// behind, a new database of the same name could meet the log of the old one. The empty suffix
// stands for the database itself; removing a file that isn't there does no harm.
void removeFile(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

class TestCopyTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void copiesEverythingInOrder_data();
    void copiesEverythingInOrder();
    void refusesATargetThatHasRecords();
    void acceptsAnInitializedEmptyServerDatabase();
    void missingSourceCreatesNothing();
    void wrongUse_data();
    void wrongUse();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();

private:
    void fillSource(DatabaseFixture &db);
};

// Runs before each row, and after it through cleanup(), so leftovers of an interrupted run are
// cleared as well as those of the row before. The three names are the ones the tests use for
// source, target and the copy back.
void TestCopyTool::init()
{
    removeFile(filePath(QStringLiteral("origen.mdb")));
    removeFile(filePath(QStringLiteral("destino.mdb")));
    removeFile(filePath(QStringLiteral("vuelta.mdb")));
    DatabaseFixture::removeFiles();
}

void TestCopyTool::cleanup()
{
    init();
}

// Stores eight records over five tables: three employees, one payroll row, one of overtime, two
// entries and one exit. The values are the awkward ones for a copy: accents, both kinds of quote,
// empty text, fields left out and many decimals. Tests count on these numbers, so a record added
// here changes the 8, the 12 and the 501 they expect.
void TestCopyTool::fillSource(DatabaseFixture &db)
{
    // B002 goes in before A001, so the order of insertion differs from that of the numbers, and a
    // copy that sorted by NumCon would be caught.
    db.addEmployee(QStringLiteral("B002"), QStringLiteral("Segunda en número, primera en orden"),
                   QStringLiteral("clave-1"),
                   {{QStringLiteral("TeléfonoCel"), QStringLiteral("5512.5")},
                    {QStringLiteral("HoraEntrada"), QStringLiteral("8:30")},
                    {QStringLiteral("Puesto"), QStringLiteral("")}});
    db.addEmployee(QStringLiteral("A001"), QStringLiteral("José Ñúñez O'Brien \"El Toro\""), QString());
    // Differs from the employee before it in case alone. A search for A001 can match either, so it
    // finds the right one just as long as the copy keeps their order.
    db.addEmployee(QStringLiteral("a001"), QStringLiteral("El mismo número, después"), QString());
    // Four decimals and a small negative amount, which rounding to cents would turn into 1234.57
    // and 0.
    db.addRecord(Schema::nomina(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                  {QStringLiteral("SalarioSemanal"), QStringLiteral("1234.5678")},
                  {QStringLiteral("Impuestos"), QStringLiteral("-0.0001")}});
    db.addRecord(Schema::horasExtras(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                  {QStringLiteral("Semana"), QStringLiteral("51")},
                  {QStringLiteral("TotalHrsExtraTrab"), QStringLiteral("3.25")}});
    // A registration with its moment and day, and one from before they were kept.
    db.addRecord(Schema::registroEntradas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                  {QStringLiteral("Fecha"), QStringLiteral("22/12/26")},
                  {QStringLiteral("HoraEntrada"), QStringLiteral("08:01:02")},
                  {QStringLiteral("Momento"), QStringLiteral("2026-12-22T08:01:02-06:00")},
                  {QStringLiteral("Día"), QStringLiteral("2026-12-22")}});
    db.addRecord(Schema::registroEntradas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                  {QStringLiteral("Fecha"), QStringLiteral("21/12/26")},
                  {QStringLiteral("HoraEntrada"), QStringLiteral("08:01:02")}});
    db.addRecord(Schema::registroSalidas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                  {QStringLiteral("Fecha"), QStringLiteral("22/12/26")},
                  {QStringLiteral("HoraSalida"), QStringLiteral("17:00:00")}});
}

void TestCopyTool::copiesEverythingInOrder_data()
{
    QTest::addColumn<QString>("to"); // "file" or "server"
    QTest::newRow("file to file") << "file";
    // The row for the server is added just when the run has one, so a run on files doesn't list it
    // as skipped.
    if (TestBackend::isPostgres())
        QTest::newRow("file to server and back") << "server";
}

void TestCopyTool::copiesEverythingInOrder()
{
    QFETCH(QString, to);
    // Taking the database group out of the settings removes the server's address with it. Without
    // this the fixture would build on the server when the run uses one, and there would be no file
    // to rename below.
    const QString origen = filePath(QStringLiteral("origen.mdb"));
    // The fixture builds at the programs' own location, the file on this run;
    // closed, the file moves to a name of its own.
    SuiteSettings::open()->remove(QStringLiteral("database"));
    {
        // The inner block ends the fixture's life before the rename; a file moved while its
        // database is open could leave recent writes behind in its write-ahead log.
        DatabaseFixture db;
        fillSource(db);
    }
    QVERIFY(QFile::rename(EmployeeDatabase::path(), origen));
    // The address goes back in, so the rest of the test runs with the settings this backend needs.
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    const QStringList expected = contentsOf(origen);
    // Eight records, and the four rows their writes left in the log.
    QCOMPARE(expected.size(), 12);
    // Looks at the source before anything is copied: the moment must be there with its offset from
    // UTC, as otherwise two lists could agree although both had lost it.
    QVERIFY2(expected.join(QLatin1Char('\n')).contains(QLatin1String("2026-12-22T08:01:02-06:00")),
             qPrintable(expected.join(QLatin1Char('\n'))));

    if (to == QLatin1String("file")) {
        const QString destino = filePath(QStringLiteral("destino.mdb"));
        const ToolRun run = runTool({QStringLiteral("copy"), origen, destino});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("tbDatos: 3 registros")), qPrintable(run.out));
        QCOMPARE(contentsOf(destino), expected);
        // The copy's own row counts the eight records and leaves out the four log rows that came
        // along. The source must have no such row, since copying from a database may not write to
        // it.
        QCOMPARE(copiesOf(destino), QStringList{origen + QStringLiteral("|8")});
        QCOMPARE(copiesOf(origen), QStringList());
        return;
    }
    // The copy refuses a target that holds records, so the server has to be emptied first.
    TestBackend::clearDatabase();
    ToolRun run = runTool({QStringLiteral("copy"), origen, TestBackend::url()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(contentsOf(TestBackend::url()), expected);
    // And back, into a file that is compared with the first.
    const QString vuelta = filePath(QStringLiteral("vuelta.mdb"));
    run = runTool({QStringLiteral("copy"), TestBackend::url(), vuelta});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(contentsOf(vuelta), expected);
    // The server's own row came along, and the file has its own besides.
    QCOMPARE(copiesOf(vuelta),
             (QStringList{origen + QStringLiteral("|8"),
                          DatabaseUrl::forDisplay(TestBackend::url()) + QStringLiteral("|8")}));
    // The copy keeps the finds' order: the first A001 in the table is still the first found.
    StoreError error;
    auto server = Store::open(TestBackend::url(), &error);
    QVERIFY(server);
    // Two employees match A001 when case is ignored. Getting the name of the one stored first
    // shows that the server searches in the copied order and not in one of its own.
    const auto found = server->findFirst(Schema::datos(), QStringLiteral("NumCon"),
                                         QStringLiteral("A001"), &error);
    QVERIFY(found && found->isValid());
    QCOMPARE(found->values.value(QStringLiteral("Nombre")).toString(),
             QStringLiteral("José Ñúñez O'Brien \"El Toro\""));
}

void TestCopyTool::refusesATargetThatHasRecords()
{
    DatabaseFixture target; // at the programs' location, on whichever backend this run uses
    target.addEmployee(QStringLiteral("Z9"), QStringLiteral("Ya estaba"), QString());
    const QString origen = filePath(QStringLiteral("origen.mdb"));
    {
        // The source is closed at the end of this block, so the tool opens a database that no one
        // else is using.
        StoreError error;
        auto source = Store::create(origen, &error);
        QVERIFY(source);
        QVERIFY(source->insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("N1")}}, &error));
    }
    const ToolRun run = runTool({QStringLiteral("copy"), origen, target.path()});
    QCOMPARE(run.exitCode, 1);
    // Adding the one employee also left a row in the log, and the refusal counts both tables. A
    // target whose employees were gone but whose log had rows would thus not pass for empty by
    // accident of the wording.
    QVERIFY2(run.err.contains(QStringLiteral("no está vacía (1 en tbDatos, 1 en tbBitacora)")),
             qPrintable(run.err));
    // Still the one employee from before: N1 of the source was not added ahead of the refusal.
    QCOMPARE(target.count(Schema::datos()), qint64(1));
}

void TestCopyTool::acceptsAnInitializedEmptyServerDatabase()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    // The tool's own init makes the tables, so the target is a database with a schema but without
    // records. That has to count as empty, unlike the target in the test before.
    const ToolRun init = runTool({QStringLiteral("init")});
    QVERIFY2(init.exitCode == 0, qPrintable(init.err));
    QVERIFY2(init.out.contains(EmployeeDatabase::displayName()), qPrintable(init.out));
    const ToolRun check = runTool({QStringLiteral("check")});
    QVERIFY2(check.exitCode == 0, qPrintable(check.err + check.out));

    const QString origen = filePath(QStringLiteral("origen.mdb"));
    {
        StoreError error;
        auto source = Store::create(origen, &error);
        QVERIFY(source);
        QVERIFY(source->insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("N1")}}, &error));
    }
    const ToolRun run = runTool({QStringLiteral("copy"), origen, TestBackend::url()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Compares with the source as it is after the copy. The target's own log row is left out by
    // contentsOf(), so the lists can be equal.
    QCOMPARE(contentsOf(TestBackend::url()), contentsOf(origen));
}

void TestCopyTool::missingSourceCreatesNothing()
{
    const QString destino = filePath(QStringLiteral("destino.mdb"));
    const ToolRun run =
        runTool({QStringLiteral("copy"), filePath(QStringLiteral("no-existe.mdb")), destino});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no se pudo abrir el origen")), qPrintable(run.err));
    // The source has to be opened before the target is made; the other order would leave an empty
    // database behind after each mistyped name.
    QVERIFY(!QFile::exists(destino));
}

void TestCopyTool::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{QStringLiteral("copy")};
    QTest::newRow("only the source") << QStringList{QStringLiteral("copy"), QStringLiteral("a.mdb")};
    QTest::newRow("three") << QStringList{QStringLiteral("copy"), QStringLiteral("a.mdb"),
                                          QStringLiteral("b.mdb"), QStringLiteral("c.mdb")};
    // The two spellings name the same file, so comparing the arguments as text would miss it.
    // Neither file exists, which means the refusal can't depend on opening them.
    QTest::newRow("onto itself") << QStringList{QStringLiteral("copy"), QStringLiteral("a.mdb"),
                                                QStringLiteral("./a.mdb")};
}

void TestCopyTool::wrongUse()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments);
    // Code 2 stands for a wrong call and comes with the usage text; a copy that was asked for
    // correctly but failed gives 1, as in the tests above.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("Uso: tikora-db")));
}

void TestCopyTool::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe, as from cron") << false;
}

// By hand, standard error shows how far the copy is, counting the rows of every
// table; from a script it stays empty, and the summary on standard output is
// the same either way.
void TestCopyTool::progressOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    const QString origen = filePath(QStringLiteral("origen.mdb"));
    SuiteSettings::open()->remove(QStringLiteral("database"));
    {
        DatabaseFixture db;
        fillSource(db);
        // Five hundred more rows of overtime, which with the one from fillSource() make the 501
        // that the summary must show.
        for (int i = 0; i < 500; ++i)
            db.addRecord(Schema::horasExtras(),
                         {{QStringLiteral("NumCon"), QStringLiteral("B002")},
                          {QStringLiteral("Semana"), QString::number(i)}});
    }
    QVERIFY(QFile::rename(EmployeeDatabase::path(), origen));
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    const QStringList arguments{QStringLiteral("copy"), origen, filePath(QStringLiteral("destino.mdb"))};

    const ToolRun run = terminal ? runToolWithTerminal(arguments) : runTool(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("tbHorasExtras/Sanciones: 501 registros\n")),
             qPrintable(run.out));
    // A carriage return is how the progress line is redrawn in place. On standard output it would
    // spoil a summary kept in a file, so it may not appear there even when there is a terminal.
    QVERIFY(!run.out.contains(QLatin1Char('\r')));
    if (!terminal) {
        QCOMPARE(run.err, QString());
        return;
    }
    // Every table's rows, the audit log's included, as the summary counts them.
    qint64 rows = 0;
    // Adds up the numbers in the summary lines, for instance 3 from "tbDatos: 3 registros" and 501
    // from the overtime line. The total is thus taken from the tool's output and needs no change
    // here when another table gets rows.
    QRegularExpressionMatchIterator counts =
        QRegularExpression(QStringLiteral(": (\\d+) registros\n")).globalMatch(run.out);
    while (counts.hasNext())
        rows += counts.next().captured(1).toLongLong();
    // More than the overtime alone, so the pattern did find the other tables' lines too.
    QVERIFY(rows > 501);
    const QString total = QString::number(rows);
    // The total must be known before the first row is copied, as the line starts at 0 of it. The
    // percent sign before the bracket has no digit after it, so arg() leaves it as it is.
    QVERIFY2(run.err.startsWith(QStringLiteral("\rCopiando: 0 de %1 filas (0 %)").arg(total)),
             qPrintable(run.err));
    // The marker %1 occurs twice and arg() fills both, so the last line must read total of total.
    // It ends in \r\n because a terminal puts a carriage return before each line feed that a
    // program writes.
    QVERIFY2(run.err.contains(QRegularExpression(
                 QStringLiteral("\rCopiando: %1 de %1 filas, \\d+ filas/s, en \\d+\\.\\d s\r\n$").arg(total))),
             qPrintable(run.err));
}

TIKORA_TEST_MAIN_GUILESS(TestCopyTool)
#include "tst_copytool.moc"
