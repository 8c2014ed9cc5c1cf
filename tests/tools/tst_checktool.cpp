// tikora-db check run as a process on a database of ours whose schema was damaged
// by hand: every difference reported, the safe ones mended by --repair in one go,
// on the file or, run with -backend postgres, on the test server.
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "SchemaDamage.h"
#include "SchemaVersion2.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The shown date as dd/MM/yy, and the day the unique index holds beside it.
QHash<QString, QVariant> entry(const QString &numCon, const QString &fecha)
{
    // QDate reads a two-digit year as 19yy, so 24/12/26 parses to 1926-12-24; adding a hundred
    // years and writing it in ISO form gives the 2026-12-24 that Día holds. Both fields come from
    // the same text, so they can't disagree.
    return {{QStringLiteral("NumCon"), numCon},
            {QStringLiteral("Fecha"), fecha},
            {QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00")},
            {QStringLiteral("Día"),
             QDate::fromString(fecha, QStringLiteral("dd/MM/yy")).addYears(100).toString(Qt::ISODate)}};
}

// Tries the database in the test's own process, at the location the tool works on. The store is
// not kept past the return, and the error text is dropped: callers ask just whether the schema is
// accepted.
bool opens()
{
    StoreError error;
    return bool(Store::open(EmployeeDatabase::location(), &error));
}

} // namespace

class TestCheckTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and after each data row, failed ones included, so
    // a damaged database can't reach the next row.
    void cleanup() { DatabaseFixture::removeFiles(); }

    void intactDatabaseChecksOk();
    void reportsAndRepairsEachDamage_data();
    void reportsAndRepairsEachDamage();
    void foreignDatabaseWithOurVersionIsNotOurs();
    void olderDatabaseIsUpgradedThenChecked_data();
    void olderDatabaseIsUpgradedThenChecked();
    void repairRefusesWhileRecordsCollide();
    void repairedUniqueIndexRefusesASecondEntryAgain();
    void whatIsThereBesidesIsReportedAndLeftAlone();
};

void TestCheckTool::intactDatabaseChecksOk()
{
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("Ana"), QStringLiteral("clave"));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E001"), QStringLiteral("24/12/26")));
    // An intact database must give the same answer with and without --repair: exit code 0, and no
    // word of anything mended.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("check")},
          QStringList{QStringLiteral("check"), QStringLiteral("--repair")}}) {
        const ToolRun run = runTool(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        // The header line ends in a colon and "ok" must follow it at once, so a difference listed
        // in between would fail here even if the exit code were 0.
        QVERIFY2(run.out.endsWith(QStringLiteral(":\nok\n")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QStringLiteral("Reparado")), qPrintable(run.out));
        QVERIFY(run.out.contains(EmployeeDatabase::displayName()));
    }
}

void TestCheckTool::reportsAndRepairsEachDamage_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("repairable");
    // The damage's name becomes the row's tag, which is why the test itself doesn't fetch it.
    for (const SchemaDamage &damage : schemaDamages())
        QTest::newRow(qPrintable(damage.name)) << damage.statements << damage.named << damage.repairable;
}

void TestCheckTool::reportsAndRepairsEachDamage()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, named);
    QFETCH(bool, repairable);
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("Ana"), QStringLiteral("clave"));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E001"), QStringLiteral("24/12/26")));
    QString failure;
    // The damage goes in through the fixture's own connection after the records are stored, so the
    // tool meets a damaged schema with data in it. The name is left empty because the row's tag
    // already tells which damage this is.
    QVERIFY2(inflict(SchemaDamage{QString(), statements, named}, db.store().connection(), &failure),
             qPrintable(failure));

    const ToolRun check = runTool({QStringLiteral("check")});
    QVERIFY(!check.crashed);
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains(named), qPrintable(check.out));
    // Matching "ok" with its line breaks asks for a line of its own; the two letters inside a
    // longer word don't count.
    QVERIFY2(!check.out.contains(QStringLiteral("\nok\n")), qPrintable(check.out));
    // Comparing the two booleans tests both directions: the hint to run --repair has to appear for
    // a repairable damage and has to be absent for one that the tool can't mend.
    QCOMPARE(check.out.contains(QStringLiteral("tikora-db check --repair")), repairable);

    const ToolRun repair = runTool({QStringLiteral("check"), QStringLiteral("--repair")});
    QVERIFY(!repair.crashed);
    if (repairable) {
        QVERIFY2(repair.exitCode == 0, qPrintable(repair.out + repair.err));
        QVERIFY2(repair.out.contains(QStringLiteral("Reparado")), qPrintable(repair.out));
        // After mending, the tool checks once more and prints that result under its own heading,
        // so the end of the output describes the repaired database and not the damaged one.
        QVERIFY2(repair.out.endsWith(QStringLiteral("Después de reparar:\nok\n")), qPrintable(repair.out));
        // A new process reads the schema afresh, which shows that the repair was stored and not
        // just reported. Opening the store then shows that the programs accept the result too.
        const ToolRun again = runTool({QStringLiteral("check")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
        QVERIFY(opens());
    } else {
        // Nothing is mended halfway: the difference is still there, and still refused.
        QCOMPARE(repair.exitCode, 1);
        QVERIFY2(repair.err.contains(QStringLiteral("no se cambió nada")), qPrintable(repair.err));
        // The whole output is compared with that of the first check. A repair that had changed
        // some of the differences before giving up would alter this list.
        QCOMPARE(runTool({QStringLiteral("check")}).out, check.out);
        QVERIFY(!opens());
    }
    // One employee and one registration went in before the damage. Whichever branch ran, both must
    // still be there: a repair may not pay for a correct schema with records.
    QCOMPARE(db.count(Schema::datos()), qint64(1));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
}

void TestCheckTool::foreignDatabaseWithOurVersionIsNotOurs()
{
    // No fixture is built here, so whatever stands at the location has to be cleared by hand
    // before the foreign database is made there.
    DatabaseFixture::removeFiles();
    QString failure;
    // The bytes of the foreign file as it was made are kept for the comparison at the end. A
    // failure comes back in the text, which must therefore be tested before the bytes are of use.
    const QByteArray before = makeForeignDatabaseWithOurVersion(&failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("check")},
          QStringList{QStringLiteral("check"), QStringLiteral("--repair")}}) {
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("no es una base de datos de Tikora")),
                 qPrintable(run.err));
        // Stricter than in the other tests: the letters "ok" may not occur anywhere on standard
        // output, since a database that isn't ours gets no verdict at all.
        QVERIFY2(!run.out.contains(QStringLiteral("ok")), qPrintable(run.out));
    }
    // On the server there is no file to compare. On a file, equal bytes prove that neither the
    // check nor --repair wrote to someone else's database, not even a changed header.
    if (!TestBackend::isPostgres()) {
        QFile file(EmployeeDatabase::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// The tool is one of the programs: the first of them to open a database of an
// earlier version upgrades it, and then finds nothing to report.
void TestCheckTool::olderDatabaseIsUpgradedThenChecked_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 2") << 2;
}

void TestCheckTool::olderDatabaseIsUpgradedThenChecked()
{
    QFETCH(int, version);
    DatabaseFixture::removeFiles();
    // The statements of the chosen version are followed by one record with just a number and a
    // date. It gives the upgrade something to carry over, which the count at the end looks for.
    const QString failure = createOldDatabase(
        (version == 1 ? schemaVersion1Statements(TestBackend::isPostgres())
                      : schemaVersion2Statements(TestBackend::isPostgres()))
        << QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\") VALUES ('E001', '24/12/26')"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const ToolRun run = runTool({QStringLiteral("check")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.endsWith(QStringLiteral(":\nok\n")), qPrintable(run.out));

    StoreError error;
    // Opened here after the tool has run, not before: an opening in this process could do the
    // upgrade itself, and the tool's "ok" would then prove nothing about the tool.
    auto store = Store::open(EmployeeDatabase::location(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->schemaVersion(&error), Schema::version);
    QCOMPARE(store->count(Schema::registroEntradas(), &error), qint64(1));
}

// A unique index over records that already break its rule cannot be built; the
// check names the records, and mends nothing else either, so that one run of
// --repair either does all of it or none.
void TestCheckTool::repairRefusesWhileRecordsCollide()
{
    DatabaseFixture db;
    QString failure;
    // One of the two missing indexes can't be rebuilt over the records below, the other could be.
    // That mix is what shows whether the repair is all or nothing. The indexes also have to go
    // first, because the unique one would refuse the third record.
    QVERIFY2(inflict(SchemaDamage{QString(),
                                  {QStringLiteral("DROP INDEX \"tbRegistroEntradas.unique\""),
                                   QStringLiteral("DROP INDEX \"tbDatos.NumCon\"")},
                                  QString()},
                     db.store().connection(), &failure),
             qPrintable(failure));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E001"), QStringLiteral("24/12/26")));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E002"), QStringLiteral("24/12/26")));
    // The index compares control numbers without regard to case, so e001 meets the E001 of the
    // first record on the same day. The second record differs in number and the fourth in day, so
    // neither collides with it.
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("e001"), QStringLiteral("24/12/26")));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E001"), QStringLiteral("25/12/26")));
    // Without a date, two records never meet in a unique index.
    db.addRecord(Schema::registroEntradas(), {{QStringLiteral("NumCon"), QStringLiteral("E003")}});
    db.addRecord(Schema::registroEntradas(), {{QStringLiteral("NumCon"), QStringLiteral("E003")}});

    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("--repair")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no se reparó nada")), qPrintable(run.err));
    // The six records are numbered as they were added: rows 1 and 3 share number and day, and the
    // message shows the number as the first of them spells it.
    QVERIFY2(run.err.contains(QStringLiteral("en la tabla tbRegistroEntradas, NumCon «E001» y Día «2026-12-24» "
                                             "están en 2 registros (filas 1, 3)")),
             qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("E002")) && !run.err.contains(QStringLiteral("E003"))
                 && !run.err.contains(QStringLiteral("2026-12-25")),
             qPrintable(run.err));
    QVERIFY2(!run.out.contains(QStringLiteral("Reparado")), qPrintable(run.out));

    // Both indexes must still be reported as missing, tbDatos.NumCon included, although nothing
    // stood in the way of rebuilding that one by itself.
    const ToolRun check = runTool({QStringLiteral("check")});
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains(QStringLiteral("falta el índice tbDatos.NumCon")), qPrintable(check.out));
    QVERIFY2(check.out.contains(QStringLiteral("falta el índice único tbRegistroEntradas.unique")),
             qPrintable(check.out));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(6));
}

void TestCheckTool::repairedUniqueIndexRefusesASecondEntryAgain()
{
    DatabaseFixture db;
    QString failure;
    QVERIFY2(inflict(SchemaDamage{QString(),
                                  {QStringLiteral("DROP INDEX \"tbRegistroEntradas.unique\"")},
                                  QString()},
                     db.store().connection(), &failure),
             qPrintable(failure));
    db.addRecord(Schema::registroEntradas(), entry(QStringLiteral("E001"), QStringLiteral("24/12/26")));
    // With the unique index gone the store refuses to open, so it is the repair below that makes
    // the later opening possible.
    QVERIFY(!opens());

    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("--repair")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));

    StoreError error;
    const auto store = Store::open(EmployeeDatabase::location(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    // The same day under e001 must be refused against the stored E001, so the rebuilt index has to
    // ignore case as the first one did. The duplicate flag tells this refusal from other failures
    // of an insert.
    QVERIFY(!store->insert(Schema::registroEntradas(),
                           entry(QStringLiteral("e001"), QStringLiteral("24/12/26")), &error));
    QVERIFY2(error.duplicate, qPrintable(error.message()));
    // Another day for the same number is accepted: the rule covers the pair, not the number alone.
    // The table then holds two records, the one from before the repair and this one.
    QVERIFY2(store->insert(Schema::registroEntradas(),
                           entry(QStringLiteral("E001"), QStringLiteral("25/12/26")), &error),
             qPrintable(error.message()));
    QCOMPARE(store->count(Schema::registroEntradas(), &error), qint64(2));
}

// What someone added beside the schema is a difference to report, never one to
// undo: the tool removes nothing.
void TestCheckTool::whatIsThereBesidesIsReportedAndLeftAlone()
{
    DatabaseFixture db;
    QStringList statements{QStringLiteral("CREATE INDEX \"extra\" ON \"tbNomina\" (\"Afore\")"),
                           QStringLiteral("CREATE TABLE \"notas\" (\"texto\" TEXT)"),
                           QStringLiteral("ALTER TABLE \"tbDatos\" ADD COLUMN \"Apodo\" TEXT")};
    // PostgreSQL triggers call a function, which has to exist before the trigger is created;
    // SQLite takes the body inside the trigger statement. Both end up as a trigger avisa on
    // tbDatos, so the expected lines are the same.
    if (TestBackend::isPostgres()) {
        statements << QStringLiteral("CREATE FUNCTION avisa() RETURNS trigger LANGUAGE plpgsql "
                                     "AS $$BEGIN RETURN NEW; END$$")
                   << QStringLiteral("CREATE TRIGGER \"avisa\" BEFORE INSERT ON \"tbDatos\" "
                                     "FOR EACH ROW EXECUTE FUNCTION avisa()");
    } else {
        statements << QStringLiteral(
            "CREATE TRIGGER \"avisa\" BEFORE INSERT ON \"tbDatos\" BEGIN SELECT 1; END");
    }
    QString failure;
    QVERIFY2(inflict(SchemaDamage{QString(), statements, QString()}, db.store().connection(), &failure),
             qPrintable(failure));

    const ToolRun check = runTool({QStringLiteral("check")});
    QCOMPARE(check.exitCode, 1);
    for (const char *line : {"sobra el índice extra de la tabla tbNomina", "sobra la tabla notas",
                             "sobra la columna Apodo de la tabla tbDatos",
                             "sobra el disparador avisa de la tabla tbDatos"})
        QVERIFY2(check.out.contains(QString::fromUtf8(line)), qPrintable(check.out));
    // None of the four additions can be mended, so the output must not suggest --repair, which
    // would do nothing for them.
    QVERIFY2(!check.out.contains(QStringLiteral("--repair")), qPrintable(check.out));

    const ToolRun repair = runTool({QStringLiteral("check"), QStringLiteral("--repair")});
    QCOMPARE(repair.exitCode, 1);
    QVERIFY2(repair.err.contains(QStringLiteral("no se cambió nada")), qPrintable(repair.err));
    QCOMPARE(runTool({QStringLiteral("check")}).out, check.out);
    // Additions make the check exit with 1, yet they don't keep the programs out, unlike a missing
    // unique index.
    QVERIFY(opens());
}

TIKORA_TEST_MAIN_GUILESS(TestCheckTool)
#include "tst_checktool.moc"
