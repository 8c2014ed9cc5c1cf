/*
 * Exercises Store and EmployeeDatabase on a real database, with branches for SQLite and PostgreSQL
 * where the two differ. The tests cover creating and refusing to open, the connection's settings,
 * the query plans of finds and period reads, transactions and repeated writes, reads by range, and
 * the settings that decide where the database lies. Most build a DatabaseFixture, work through its
 * store or open a second one on the same path, and then count or read the rows. cleanup() removes
 * the database after each test and data row, so no test may rely on what another stored.
 */
#include "DatabaseFixture.h"
#include "SchemaDamage.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/PostgresDialect.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreSql.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

// Opening, creating and the guarantees of the database itself, on the file or,
// run with -backend postgres, on the server.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void createMakesTheSixTables();
    void createRefusesAnExistingFile();
    void openRefuses_data();
    void openRefuses();
    void cannotOpenMessageNamesTheDatabaseAndTheFix();
    void openRefusesADamagedSchema_data();
    void openRefusesADamagedSchema();
    void openRefusesAForeignDatabaseWithOurVersion_data();
    void openRefusesAForeignDatabaseWithOurVersion();
    void openAcceptsWhatIsThereBesides();
    void durabilitySettings();
    void findsUseTheIndexes_data();
    void findsUseTheIndexes();
    void periodReadUsesTheDayIndex_data();
    void periodReadUsesTheDayIndex();
    void transactionIsAllOrNothing();
    void resentIdentifierIsStoredOnce();
    void writesOfOneShapeFollowWhatHappensBetween_data();
    void writesOfOneShapeFollowWhatHappensBetween();
    void serverStatementsArePreparedOncePerConnection();
    void serverWriteThatCannotTakeTheWriterLockStoresNothing();
    void rangeReadBindsItsBounds_data();
    void rangeReadBindsItsBounds();
    void rangeReadRefusesAFieldNotInTheTable();
    void eachRecordReadHasItsOwnValues();
    void narrowedReadHoldsOnlyItsFields();
    void driveMappingFromSettings();
    void machineWideSettingsApplyUnlessTheUserOverrides();
};

void TestStore::cleanup()
{
    // Called on the class, not on a fixture, because some tests make the database by hand or spoil
    // it.
    DatabaseFixture::removeFiles();
}

void TestStore::createMakesTheSixTables()
{
    DatabaseFixture db;
    QSqlQuery query(db.store().connection());
    if (TestBackend::isPostgres()) {
        // Leaves out the table that holds the schema version on the server. COLLATE "C" orders by
        // bytes, as SQLite does by default, so that one expected list serves both.
        QVERIFY(query.exec(
            QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                           "AND tablename <> 'tikora_version' ORDER BY tablename COLLATE \"C\"")));
    } else {
        QVERIFY(query.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")));
    }
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    // Compared as a whole list: a table too many fails the test just as a missing one does.
    QCOMPARE(names,
             (QStringList{QStringLiteral("tbBitacora"), QStringLiteral("tbDatos"),
                          QStringLiteral("tbHorasExtras/Sanciones"), QStringLiteral("tbNomina"),
                          QStringLiteral("tbRegistroEntradas"), QStringLiteral("tbRegistroSalidas")}));
    StoreError error;
    QCOMPARE(db.store().schemaVersion(&error), Schema::version);
    QCOMPARE(db.store().integrityCheck(&error), QStringLiteral("ok"));
    if (TestBackend::isPostgres())
        QCOMPARE(db.path(), TestBackend::url());
    else
        QVERIFY(db.path().endsWith(QLatin1String("/Tikora/Tikora.mdb")));
}

void TestStore::createRefusesAnExistingFile()
{
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("A1"), QStringLiteral("Uno"), QString());
    StoreError error;
    QVERIFY(!Store::create(db.path(), &error));
    QVERIFY(!error.reason.isEmpty());
    // The employee is still there, so the refused creation did not empty the database.
    QCOMPARE(db.count(Schema::datos()), qint64(1));
}

void TestStore::openRefuses_data()
{
    QTest::addColumn<QString>("kind");
    // The kinds are names that openRefuses() turns into a prepared state; "empty", "foreign" and
    // "newer" occur on both sides but are set up differently.
    if (TestBackend::isPostgres()) {
        QTest::newRow("database without tables") << "empty";
        QTest::newRow("tables of another program") << "foreign";
        QTest::newRow("newer schema") << "newer";
        QTest::newRow("no such database") << "nodatabase";
        QTest::newRow("no server at the socket") << "noserver";
        QTest::newRow("password in the address") << "password";
        QTest::newRow("unknown option in the address") << "option";
        return;
    }
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("empty database of another program") << "foreign";
    QTest::newRow("newer schema") << "newer";
}

// Brings the database into the state named by the row, then tries to open it once and looks at the
// reason. A kind without a branch of its own, such as "missing" for the file or "empty" for the
// server, is what is there when nothing has been made.
void TestStore::openRefuses()
{
    QFETCH(QString, kind);
    if (TestBackend::isPostgres()) {
        QString location = EmployeeDatabase::location();
        if (kind == QLatin1String("foreign")) {
            // The fixture lives only inside this block, so it is gone before the open that is to
            // be refused.
            DatabaseFixture fixture;
            QVERIFY(QSqlQuery(fixture.store().connection()).exec(QStringLiteral("DROP TABLE tikora_version")));
        } else if (kind == QLatin1String("newer")) {
            DatabaseFixture fixture;
            QVERIFY(QSqlQuery(fixture.store().connection())
                        .exec(QStringLiteral("UPDATE tikora_version SET version = 99")));
        } else if (kind == QLatin1String("nodatabase")) {
            location = TestBackend::urlFor(QStringLiteral("no_such_database"));
        } else if (kind == QLatin1String("noserver")) {
            // Points the address at a folder where no server listens, while the database name
            // stays the right one.
            location = TestBackend::urlFor(TestBackend::databaseName(), TestFolders::root());
        } else if (kind == QLatin1String("password")) {
            location = QStringLiteral("postgresql://postgres:secreto@/%1?host=%2")
                           .arg(TestBackend::databaseName(), TestBackend::socketFolder());
        } else if (kind == QLatin1String("option")) {
            location += QStringLiteral("&sslmod=require");
        }
        StoreError error;
        QVERIFY(!Store::open(location, &error));
        QVERIFY(!error.reason.isEmpty());
        // The address with the password in it must not be quoted in the message, which may end up
        // on a screen or in a log.
        QVERIFY2(!error.message().contains(QLatin1String("secreto")), qPrintable(error.message()));
        if (kind == QLatin1String("password"))
            QVERIFY2(error.reason.contains(QLatin1String(".pgpass")), qPrintable(error.reason));
        return;
    }
    const QString path = EmployeeDatabase::path();
    // The folder is made for every kind, so that "missing" means a missing file in a folder that
    // exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("empty")) {
        // Opening for writing is enough to leave a file of zero bytes, which SQLite by itself
        // would take for a new, empty database.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        // A connection name of its own keeps this apart from the store's connections; the handle
        // ends with the block, before the name is removed below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (x)"));
        db.close();
    } else if (kind == QLatin1String("newer")) {
        DatabaseFixture fixture;
        // SQLite keeps user_version in the file's header, so the number is still there for the
        // next open.
        QSqlQuery(fixture.store().connection()).exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    // Must come after the last QSqlDatabase handle to the connection is gone, or Qt warns that it
    // is still in use. For the other kinds there is no such name and nothing happens.
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));

    StoreError error;
    QVERIFY(!Store::open(path, &error));
    QVERIFY(!error.reason.isEmpty());
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path)); // opening never creates the file
    if (kind == QLatin1String("empty") || kind == QLatin1String("garbage")) {
        // A file that is not ours is left exactly as it was.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // This is the text a SQLite file begins with; its absence shows that the refused open
        // wrote no database header into the file.
        QVERIFY(!file.readAll().startsWith("SQLite format 3"));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }
    // For the "folder" row, where a directory stands at the database's path.
    QDir(path).removeRecursively();
}

void TestStore::cannotOpenMessageNamesTheDatabaseAndTheFix()
{
    StoreError error;
    // No fixture has been made, so there is no database of ours to open on either side.
    QVERIFY(!EmployeeDatabase::open(&error));
    const QString text = EmployeeDatabase::cannotOpenMessage(error);
    QVERIFY(text.contains(EmployeeDatabase::displayName()));
    QVERIFY(text.contains(QLatin1String("tikora-db init")));
}

void TestStore::openRefusesADamagedSchema_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("named");
    for (const SchemaDamage &damage : schemaDamages())
        QTest::newRow(qPrintable(damage.name)) << damage.statements << damage.named;
}

// Without what the programs rely on, a database is refused at once, with what is
// missing named, rather than taking a second entry of the day or finding nothing.
void TestStore::openRefusesADamagedSchema()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, named);
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("A1"), QStringLiteral("Uno"), QString());
    QString failure;
    // The damage is done through the fixture's connection, after a row is stored, so the database
    // has both data and a schema that was right until now.
    QVERIFY2(inflict(SchemaDamage{QString(), statements, named}, db.store().connection(), &failure),
             qPrintable(failure));

    StoreError error;
    QVERIFY(!Store::open(db.path(), &error));
    // The reason has to name the missing piece and the command that reports on it, so that the
    // user is not left with a bare refusal.
    QVERIFY2(error.reason.contains(named), qPrintable(error.reason));
    QVERIFY2(error.reason.contains(QLatin1String("tikora-db check")), qPrintable(error.reason));
    // A damaged schema is kept apart from a database that cannot be reached, which is what this
    // flag is for.
    QVERIFY(!error.unavailable);

    // The same refusal once more by the way that finds the database itself, down to the text shown
    // to the user.
    QVERIFY(!EmployeeDatabase::open(&error));
    const QString text = EmployeeDatabase::cannotOpenMessage(error);
    QVERIFY2(text.contains(named), qPrintable(text));
}

void TestStore::openRefusesAForeignDatabaseWithOurVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("this version") << Schema::version;
    // An older version number must not lead to an upgrade of someone else's database.
    QTest::newRow("an older version") << 1;
}

// The version number alone does not make a database ours, and one that is not
// stays exactly as it was.
void TestStore::openRefusesAForeignDatabaseWithOurVersion()
{
    QFETCH(int, version);
    // This test makes no fixture, and the database made next must not meet one left in its place.
    DatabaseFixture::removeFiles();
    QString failure;
    // Keeps the bytes of the file as they were made, to be compared after both refusals.
    const QByteArray before = makeForeignDatabaseWithOurVersion(&failure, version);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString location = EmployeeDatabase::location();

    StoreError error;
    QVERIFY(!Store::open(location, &error));
    QVERIFY2(error.reason.contains(QLatin1String("no es una base de datos de Tikora")),
             qPrintable(error.reason));
    // The opening meant for checks is tried as well: it too must turn away a database that is not
    // ours.
    QVERIFY(!Store::openForCheck(location, &error));
    QVERIFY2(error.reason.contains(QLatin1String("no es una base de datos de Tikora")),
             qPrintable(error.reason));
    if (!TestBackend::isPostgres()) {
        QFile file(location);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Equal to the last byte, and no "-wal" beside it: neither attempt changed the journal
        // mode or began an upgrade.
        QCOMPARE(file.readAll(), before);
        QVERIFY(!QFile::exists(location + QStringLiteral("-wal")));
    }
}

// Things added beside the schema (an index, a table, a column with no rule) are
// for tikora-db check to report; the programs work on as before.
void TestStore::openAcceptsWhatIsThereBesides()
{
    DatabaseFixture db;
    QSqlQuery query(db.store().connection());
    // One statement for each kind of addition: an index, a table and a column that may stay empty.
    // The names are quoted so that PostgreSQL keeps their capitals.
    for (const char *statement : {"CREATE INDEX \"extra\" ON \"tbNomina\" (\"Afore\")",
                                  "CREATE TABLE \"notas\" (\"texto\" TEXT)",
                                  "ALTER TABLE \"tbDatos\" ADD COLUMN \"Apodo\" TEXT"})
        QVERIFY2(query.exec(QString::fromLatin1(statement)), statement);
    StoreError error;
    const auto store = Store::open(db.path(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    // Opening is not enough; an insert that knows nothing of the added column must still go
    // through.
    QVERIFY2(store->insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("A1")}}, &error),
             qPrintable(error.message()));
}

void TestStore::durabilitySettings()
{
    DatabaseFixture db;
    // Asked on the store's own connection, since settings such as busy_timeout and lock_timeout
    // belong to a connection and another one could answer differently.
    QSqlQuery query(db.store().connection());
    if (TestBackend::isPostgres()) {
        auto setting = [&query](const char *name) {
            // pg_settings gives lock_timeout as a plain number of milliseconds, where SHOW would
            // add a unit and toInt() would fail.
            query.exec(QStringLiteral("SELECT setting FROM pg_settings WHERE name = '%1'")
                           .arg(QString::fromLatin1(name)));
            query.next();
            return query.value(0);
        };
        QCOMPARE(setting("synchronous_commit").toString(), QStringLiteral("on"));
        QVERIFY(setting("lock_timeout").toInt() >= 5000); // milliseconds
        return;
    }
    auto pragma = [&query](const char *name) {
        query.exec(QStringLiteral("PRAGMA ") + QString::fromLatin1(name));
        query.next();
        return query.value(0);
    };
    // In WAL mode readers and a writer do not block each other, which two programs on one file
    // need. Together with FULL, the log is synced at each commit.
    QCOMPARE(pragma("journal_mode").toString(), QStringLiteral("wal"));
    QCOMPARE(pragma("synchronous").toInt(), 2); // FULL
    QVERIFY(pragma("busy_timeout").toInt() >= 5000);
}

void TestStore::findsUseTheIndexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::newRow("tbDatos by NumCon") << Schema::datos() << "NumCon";
    QTest::newRow("tbDatos by Nombre") << Schema::datos() << "Nombre";
    QTest::newRow("tbNomina by NumCon") << Schema::nomina() << "NumCon";
    QTest::newRow("overtime by NumCon") << Schema::horasExtras() << "NumCon";
}

void TestStore::findsUseTheIndexes()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    DatabaseFixture db;
    QSqlQuery query(db.store().connection());
    if (TestBackend::isPostgres()) {
        // An empty table is read whole more cheaply than through an index; forbid
        // that, and the plan says whether the find's condition can use one at all.
        PostgresDialect dialect(TestBackend::url());
        // The condition comes from the dialect that the test means to check, so the plan is that
        // of the comparison as the dialect writes it. A literal takes the place of the parameter
        // because nothing is bound here.
        QString condition = dialect.textEquals(StoreSql::quoted(field));
        condition.replace(QLatin1Char('?'), QStringLiteral("'x'"));
        QVERIFY(query.exec(QStringLiteral("SET enable_seqscan = off")));
        QVERIFY(query.exec(QStringLiteral("EXPLAIN SELECT * FROM \"%1\" WHERE %2 ORDER BY %3 LIMIT 1")
                               .arg(table, condition, dialect.keyColumn())));
        QString plan;
        while (query.next())
            plan += query.value(0).toString() + QLatin1Char('\n');
        // Reset before the plan is judged: a failed check returns at once and would leave the
        // setting on the connection.
        QVERIFY(query.exec(QStringLiteral("RESET enable_seqscan")));
        // The indexes are named table.field, "tbDatos.NumCon" for the first row, so the plan must
        // name the index made for this very field.
        QVERIFY2(plan.contains(QLatin1String("Index Scan using \"%1.%2\"").arg(table, field)),
                 qPrintable(plan));
        // With a sort the server would gather all matches before LIMIT 1 could take the first;
        // without it, the index hands them over in key order and the read stops at one.
        QVERIFY2(!plan.contains(QLatin1String("Sort")), qPrintable(plan)); // no sort step
        return;
    }
    // The ORDER BY is part of the check: a SQLite index holds equal values in rowid order, so the
    // first match can be taken straight from it.
    QVERIFY(query.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid, * FROM \"%1\" WHERE \"%2\" = 'x' "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(table, field)));
    QString plan;
    // Column 3 of EXPLAIN QUERY PLAN holds the text of the step; a sort would show there as a
    // temporary B-tree.
    while (query.next())
        plan += query.value(3).toString() + QLatin1Char('\n');
    QVERIFY2(plan.contains(QLatin1String("USING INDEX")), qPrintable(plan));
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan)); // no sort step
}

void TestStore::periodReadUsesTheDayIndex_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("entries") << Schema::registroEntradas();
    QTest::newRow("exits") << Schema::registroSalidas();
}

// A period's registrations are read from the day's index, both the period's days
// and the old rows stored without one, so that the time follows the period and not
// the years of registrations the table holds.
void TestStore::periodReadUsesTheDayIndex()
{
    QFETCH(QString, table);
    DatabaseFixture db;
    // The statement is asked of the store instead of being written out here, so the plan follows
    // any change to it.
    QString sql = db.store().recordsBetweenSql(table, QStringLiteral("Día"));
    QVERIFY(!sql.isEmpty());
    // EXPLAIN takes no parameters on the server.
    sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'2026-10-01'"));
    sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'2026-11-01'"));
    QVERIFY(!sql.contains(QLatin1Char('?')));
    const QString index = table + QStringLiteral(".Día");
    QSqlQuery query(db.store().connection());
    if (TestBackend::isPostgres()) {
        // As for the finds: an empty table would be read whole, and the plan says
        // whether the condition can be answered from the index at all.
        QVERIFY(query.exec(QStringLiteral("SET enable_seqscan = off")));
        QVERIFY2(query.exec(QStringLiteral("EXPLAIN ") + sql), qPrintable(query.lastError().text()));
        QString plan;
        while (query.next())
            plan += query.value(0).toString() + QLatin1Char('\n');
        QVERIFY(query.exec(QStringLiteral("RESET enable_seqscan")));
        QVERIFY2(!plan.contains(QLatin1String("Seq Scan")), qPrintable(plan));
        // The index must be read twice, once for the range of days and once for the rows without a
        // day. One reading would mean that one half of the condition is only filtered.
        QCOMPARE(plan.count(QLatin1String("Index Scan on \"%1\"").arg(index)), 2);
        QVERIFY2(plan.contains(QStringLiteral("Index Cond: (\"Día\" IS NULL)")), qPrintable(plan));
        QVERIFY2(plan.contains(QStringLiteral("Index Cond: ((\"Día\" >= '2026-10-01'")), qPrintable(plan));
        return;
    }
    QVERIFY2(query.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql),
             qPrintable(query.lastError().text()));
    QStringList steps;
    while (query.next())
        steps << query.value(3).toString();
    const QString plan = steps.join(QLatin1Char('\n'));
    // In SQLite's plans SCAN goes through a whole table or index and SEARCH goes to the matching
    // part, so no step may be a SCAN.
    QVERIFY2(!plan.contains(QLatin1String("SCAN")), qPrintable(plan));
    // The plan writes > and < for bounds that may include their ends, so this says nothing of
    // whether the last day belongs to the period.
    QVERIFY2(steps.contains(QStringLiteral("SEARCH %1 USING INDEX %2 (Día>? AND Día<?)").arg(table, index)),
             qPrintable(plan));
    // The lookup of the rows without a day: the plan shows IS NULL as an equality.
    QVERIFY2(steps.contains(QStringLiteral("SEARCH %1 USING INDEX %2 (Día=?)").arg(table, index)),
             qPrintable(plan));
}

void TestStore::transactionIsAllOrNothing()
{
    DatabaseFixture db;
    Store &store = db.store();
    StoreError error;
    // The callback's result decides: false rolls back what it wrote, and the error it filled in
    // reaches the caller, as the field checked below shows.
    const bool ok = store.transaction(
        [&store](StoreError *err) {
            if (!store.insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err))
                return false;
            // The second record is refused: the first must not stay either.
            *err = StoreError{Schema::nomina(), QStringLiteral("SalarioSemanal"),
                              QStringLiteral("refused")};
            return false;
        },
        &error);
    QVERIFY(!ok);
    QCOMPARE(error.field, QStringLiteral("SalarioSemanal"));
    // The insert of T1 had succeeded inside the transaction, so a zero here can come only from the
    // rollback.
    QCOMPARE(db.count(Schema::datos()), qint64(0));

    // The same T1 is accepted now, in both tables. It would collide with a leftover of the first
    // try if the rollback had missed it.
    QVERIFY(store.transaction(
        [&store](StoreError *err) {
            return store.insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err)
                && store.insert(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err);
        },
        &error));
    QCOMPARE(db.count(Schema::datos()), qint64(1));
    QCOMPARE(db.count(Schema::nomina()), qint64(1));
}

// A registration sent again, after the answer to the first sending was lost, is
// known by its identifier and counted once; the one-a-day rule still refuses a
// second registration of the day under a new identifier.
void TestStore::resentIdentifierIsStoredOnce()
{
    DatabaseFixture db;
    Store &store = db.store();
    // Identifier, day and employee can be varied one at a time, which is what tells the two rules
    // apart: one row for an identifier, and one for an employee and day.
    const auto entry = [](const QString &identifier, const QString &day, const QString &numCon) {
        return QHash<QString, QVariant>{{QStringLiteral("NumCon"), numCon},
                                        {QStringLiteral("Fecha"), day},
                                        {QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00")},
                                        {QStringLiteral("Momento"), day + QStringLiteral("T08:00:00-06:00")},
                                        {QStringLiteral("Día"), day},
                                        {Schema::identifier(), identifier}};
    };
    const QString first = QStringLiteral("6f1c1c0e-9d1b-4d4e-8a59-2b7e0f6a1c01");
    StoreError error;
    // Starts at the opposite of what is expected, so that the check proves insertOnce() sets it.
    bool already = true;
    QVERIFY2(store.insertOnce(Schema::registroEntradas(), Schema::identifier(),
                              entry(first, QStringLiteral("2026-12-24"), QStringLiteral("E001")),
                              &already, &error),
             qPrintable(error.message()));
    QVERIFY(!already);
    // The same identifier again, whatever else the record says: stored already.
    QVERIFY2(store.insertOnce(Schema::registroEntradas(), Schema::identifier(),
                              entry(first, QStringLiteral("2026-12-25"), QStringLiteral("E002")),
                              &already, &error),
             qPrintable(error.message()));
    QVERIFY(already);
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
    // A plain insert meets the unique index itself.
    QVERIFY(!store.insert(Schema::registroEntradas(),
                          entry(first, QStringLiteral("2026-12-26"), QStringLiteral("E003")), &error));
    QVERIFY(error.duplicate);
    // A new identifier for the same employee and day is the day's second entry.
    error.clear();
    // The identifier is new, since its capitals make it another, but e001 on the 24th is E001 on
    // the 24th: letter case does not count in the employee's number.
    QVERIFY(!store.insertOnce(Schema::registroEntradas(), Schema::identifier(),
                              entry(first.toUpper(), QStringLiteral("2026-12-24"), QStringLiteral("e001")),
                              &already, &error));
    QVERIFY(error.duplicate);
    // Was true after the resend, so this call must have set it back: a refused second entry must
    // not pass for one that is already stored.
    QVERIFY(!already);
    // Letter case makes another identifier: compared exactly, it is stored.
    QVERIFY2(store.insertOnce(Schema::registroEntradas(), Schema::identifier(),
                              entry(first.toUpper(), QStringLiteral("2026-12-27"), QStringLiteral("E001")),
                              &already, &error),
             qPrintable(error.message()));
    QVERIFY(!already);
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(2));
    // Without an identifier there is nothing to know a resend by.
    QVERIFY(!store.insertOnce(Schema::registroSalidas(), Schema::identifier(),
                              {{QStringLiteral("NumCon"), QStringLiteral("E001")}}, &already, &error));
    QCOMPARE(db.count(Schema::registroSalidas()), qint64(0));
}

void TestStore::writesOfOneShapeFollowWhatHappensBetween_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<QStringList>("stored");
    // The list gives the rows in the order they were written. A1 comes first and P2 last whatever
    // happens between.
    QTest::newRow("the same entry refused")
        << QStringLiteral("refused")
        << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("P2")};
    QTest::newRow("another connection wrote")
        << QStringLiteral("peer wrote")
        << QStringList{QStringLiteral("A1"), QStringLiteral("P1"), QStringLiteral("A2"),
                       QStringLiteral("P2")};
    QTest::newRow("another connection changed the tables")
        << QStringLiteral("peer indexed")
        << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("P2")};
}

// The same INSERT again and again, as the time clock's registrations are, with
// something in between: each write stores its own values or nothing, and leaves
// no transaction open that would hold up the other program.
void TestStore::writesOfOneShapeFollowWhatHappensBetween()
{
    QFETCH(QString, between);
    QFETCH(QStringList, stored);
    DatabaseFixture db;
    Store &store = db.store();
    // The columns are the same each time and only the number differs, so the store is given one
    // INSERT with changing values. Different employees may share the day.
    const auto entry = [](const QString &numCon) {
        return QHash<QString, QVariant>{{QStringLiteral("NumCon"), numCon},
                                        {QStringLiteral("Fecha"), QStringLiteral("2026-12-01")},
                                        {QStringLiteral("Día"), QStringLiteral("2026-12-01")}};
    };
    StoreError error;
    QVERIFY2(store.insert(Schema::registroEntradas(), entry(QStringLiteral("A1")), &error),
             qPrintable(error.message()));
    // A second connection in this process stands for the other program. It stays open through all
    // the writes that follow.
    const auto peer = Store::open(db.path(), &error);
    QVERIFY2(peer, qPrintable(error.message()));

    if (between == QLatin1String("refused")) {
        // A1 already has its entry for the day. The refused values must not show up in the next
        // write, nor its transaction stay open.
        QVERIFY(!store.insert(Schema::registroEntradas(), entry(QStringLiteral("A1")), &error));
    } else if (between == QLatin1String("peer wrote")) {
        QVERIFY2(peer->insert(Schema::registroEntradas(), entry(QStringLiteral("P1")), &error),
                 qPrintable(error.message()));
    } else {
        // Alters the table's schema from the other connection after the store has already used its
        // INSERT once.
        QSqlQuery query(peer->connection());
        QVERIFY2(query.exec(QStringLiteral("CREATE INDEX \"extra\" ON \"tbRegistroEntradas\" (\"HoraEntrada\")")),
                 qPrintable(query.lastError().text()));
    }

    // Both connections write in turn. If the store's write left a transaction open, the peer's
    // insert would wait for the lock and then fail.
    QVERIFY2(store.insert(Schema::registroEntradas(), entry(QStringLiteral("A2")), &error),
             qPrintable(error.message()));
    QVERIFY2(peer->insert(Schema::registroEntradas(), entry(QStringLiteral("P2")), &error),
             qPrintable(error.message()));
    QStringList numCons;
    QVERIFY(store.forEachRecord(
        Schema::registroEntradas(),
        [&numCons](const StoredRecord &record) {
            numCons << record.values.value(QStringLiteral("NumCon")).toString();
            return true;
        },
        &error));
    // Checks values and order at once: with "peer wrote" the rows are A1, P1, A2, P2, each once.
    QCOMPARE(numCons, stored);
}

void TestStore::serverStatementsArePreparedOncePerConnection()
{
    if (!TestBackend::isPostgres())
        QSKIP("the file's statements are SQLite's own; run with -backend postgres");
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("A1"), QStringLiteral("Ana"), QString());
    StoreError error;
    auto store = Store::open(db.path(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    // What the connection holds prepared, each with the moment it was prepared.
    const auto prepared = [&store] {
        QSqlQuery query(store->connection());
        QStringList statements;
        if (!query.exec(QStringLiteral("SELECT statement, prepare_time FROM pg_prepared_statements "
                                       "ORDER BY statement")))
            return QStringList{query.lastError().text()};
        while (query.next())
            statements << query.value(0).toString() + QLatin1Char('@') + query.value(1).toString();
        return statements;
    };
    const auto entry = [](const QString &day) {
        return QHash<QString, QVariant>{{QStringLiteral("NumCon"), QStringLiteral("A1")},
                                        {QStringLiteral("Fecha"), day},
                                        {QStringLiteral("Día"), day}};
    };

    // Two values for one find must share one statement. The second matches nobody and still gives
    // a result, since finding nothing is not an error.
    for (const QString &numCon : {QStringLiteral("A1"), QStringLiteral("nadie")}) {
        const auto found = store->findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
        QVERIFY2(found, qPrintable(error.message()));
    }
    QVERIFY2(store->insert(Schema::registroEntradas(), entry(QStringLiteral("2026-12-01")), &error),
             qPrintable(error.message()));
    const QStringList afterFirst = prepared();
    QCOMPARE(afterFirst.size(), 2); // the find and the registration, kept

    // A refusal by the server must not cost the connection its prepared statement.
    QVERIFY(!store->insert(Schema::registroEntradas(), entry(QStringLiteral("2026-12-01")), &error));
    QVERIFY(error.duplicate);
    QVERIFY2(store->insert(Schema::registroEntradas(), entry(QStringLiteral("2026-12-02")), &error),
             qPrintable(error.message()));
    const auto found =
        store->findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("a1"), &error);
    QVERIFY(found && found->isValid());
    // The strings include the times, so equality means the same two statements and not just two of
    // them.
    QCOMPARE(prepared(), afterFirst); // none prepared again, none dropped

    // A session the server ended takes its statements with it; the next operations
    // prepare theirs again on the new one.
    {
        QSqlQuery query(store->connection());
        // Asked through the store's connection, this gives the number of the very session the
        // store works on.
        QVERIFY(query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next());
        // Given 5000 ms, the server waits for the session to end before it answers, so the next
        // find surely meets a closed connection.
        TestBackend::adminExec(
            QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(query.value(0).toLongLong()));
    }
    // The store has to notice the loss, connect again and repeat the find without the caller's
    // help.
    const auto again =
        store->findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("A1"), &error);
    QVERIFY2(again && again->isValid(), qPrintable(error.message()));
    QVERIFY2(store->insert(Schema::registroEntradas(), entry(QStringLiteral("2026-12-03")), &error),
             qPrintable(error.message()));
    // The new session began with none, so these are the find and the insert, prepared afresh.
    QCOMPARE(prepared().size(), 2);
    // The 1st, 2nd and 3rd of December; the refused repeat left no row, and the lost session took
    // none with it.
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(3));
}

void TestStore::serverWriteThatCannotTakeTheWriterLockStoresNothing()
{
    if (!TestBackend::isPostgres())
        QSKIP("the file's writers queue on its lock; run with -backend postgres");
    DatabaseFixture db;
    StoreError error;
    auto store = Store::open(db.path(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    auto peer = Store::open(db.path(), &error);
    QVERIFY2(peer, qPrintable(error.message()));
    const QHash<QString, QVariant> entry{{QStringLiteral("NumCon"), QStringLiteral("A1")},
                                         {QStringLiteral("Fecha"), QStringLiteral("2026-12-01")},
                                         {QStringLiteral("Día"), QStringLiteral("2026-12-01")}};
    // The transaction's start and the insert go to the server in one message;
    // the lock it waits for in vain must fail the write, not only the insert.
    QSqlQuery query(store->connection());
    // Shortens the store's wait, because this one is in vain: the peer holds the lock until its
    // callback returns, and the callback is waiting for the store.
    QVERIFY(query.exec(QStringLiteral("SET lock_timeout = '200ms'")));
    // Starts as true, so the check below also fails if the callback was not run.
    bool insertedWhileLocked = true;
    QVERIFY(peer->transaction(
        [&](StoreError *) {
            insertedWhileLocked = store->insert(Schema::registroEntradas(), entry, &error);
            return true;
        },
        &error));
    QVERIFY(!insertedWhileLocked);
    QVERIFY2(error.reason.contains(QStringLiteral("lock")), qPrintable(error.message()));
    // Had the insert gone ahead after the failed start of the transaction, its row would be here.
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(0));

    // With the peer done, the same connection writes the same entry: the failure left no broken
    // transaction behind.
    QVERIFY2(store->insert(Schema::registroEntradas(), entry, &error), qPrintable(error.message()));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
}

void TestStore::rangeReadBindsItsBounds_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QStringList>("numCons");
    // SIN has no day and is expected in every row: a period read also brings the registrations
    // stored without one.
    QTest::newRow("one day, and the rows without one")
        << QStringLiteral("2025-03-04") << QStringLiteral("2025-03-04") << QStringList{"D4", "SIN"};
    QTest::newRow("both ends included") << QStringLiteral("2025-03-03") << QStringLiteral("2025-03-05")
                                        << QStringList{"D3", "D4", "D5", "SIN"};
    // Taken as text, no day lies between this value and itself, so SIN alone is left. Put into the
    // statement as it stands, the condition would be true for all five records.
    QTest::newRow("a bound that reads as SQL")
        << QStringLiteral("' OR 1=1 --") << QStringLiteral("' OR 1=1 --") << QStringList{"SIN"};
}

void TestStore::rangeReadBindsItsBounds()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QStringList, numCons);
    DatabaseFixture db;
    // D6 lies outside every period of the data rows, so a bound that reaches too far shows.
    for (int day : {3, 4, 5, 6}) {
        db.addRecord(Schema::registroEntradas(),
                     {{QStringLiteral("NumCon"), QStringLiteral("D%1").arg(day)},
                      {QStringLiteral("Día"), QDate(2025, 3, day)}});
    }
    db.addRecord(Schema::registroEntradas(), {{QStringLiteral("NumCon"), QStringLiteral("SIN")}});
    StoreError error;
    QStringList read;
    // Low and high are both inclusive: from the 3rd to the 5th gives D3, D4 and D5. Returning true
    // from the visitor asks for the next record.
    QVERIFY2(db.store().forEachRecordBetween(
                 Schema::registroEntradas(), QStringLiteral("Día"), low, high,
                 [&read](const StoredRecord &record) {
                     read << record.values.value(QStringLiteral("NumCon")).toString();
                     return true;
                 },
                 &error),
             qPrintable(error.message()));
    QCOMPARE(read, numCons);
}

void TestStore::rangeReadRefusesAFieldNotInTheTable()
{
    DatabaseFixture db;
    db.addRecord(Schema::registroEntradas(), {{QStringLiteral("NumCon"), QStringLiteral("A1")}});
    StoreError error;
    bool visited = false;
    // The field name closes its own quotes: set between quotes it would read as "Día" IS NULL OR
    // "NumCon", and A1, which has no day, would be visited. Names cannot be bound like values, so
    // one that is not in the table is refused before anything is read.
    QVERIFY(!db.store().forEachRecordBetween(
        Schema::registroEntradas(), QStringLiteral("Día\" IS NULL OR \"NumCon"),
        QStringLiteral("a"), QStringLiteral("b"),
        [&visited](const StoredRecord &) {
            visited = true;
            return true;
        },
        &error));
    QVERIFY(!visited);
    QVERIFY(!error.message().isEmpty());
}

// A long read hands each record to the visitor as it comes: a value that one row
// has and the next lacks must not carry over to it.
void TestStore::eachRecordReadHasItsOwnValues()
{
    DatabaseFixture db;
    // The first record fills the four fields compared below, the second has the number alone, and
    // the third lacks the number and the hour, so gaps follow filled values in different columns.
    db.addRecord(Schema::registroSalidas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A1")},
                  {QStringLiteral("Fecha"), QStringLiteral("03/03/25")},
                  {QStringLiteral("HoraSalida"), QStringLiteral("17:00:00")},
                  {QStringLiteral("Día"), QDate(2025, 3, 3)}});
    db.addRecord(Schema::registroSalidas(), {{QStringLiteral("NumCon"), QStringLiteral("B2")}});
    db.addRecord(Schema::registroSalidas(),
                 {{QStringLiteral("Fecha"), QStringLiteral("04/03/25")},
                  {QStringLiteral("Día"), QDate(2025, 3, 4)}});
    StoreError error;
    QList<StoredRecord> read;
    QVERIFY2(db.store().forEachRecordBetween(
                 Schema::registroSalidas(), QStringLiteral("Día"), QStringLiteral("2025-03-01"),
                 QStringLiteral("2025-03-31"),
                 [&read](const StoredRecord &record) {
                     // Copied, so that the records are compared after the read and one overwritten
                     // by the next would be noticed.
                     read << record;
                     return true;
                 },
                 &error),
             qPrintable(error.message()));
    QCOMPARE(read.size(), 3);
    QStringList seen;
    for (const StoredRecord &record : std::as_const(read)) {
        QStringList values;
        for (const QString &field : {QStringLiteral("NumCon"), QStringLiteral("Fecha"),
                                     QStringLiteral("HoraSalida"), QStringLiteral("Día")}) {
            const QVariant value = record.values.value(field);
            // A field that is absent from the record and one that holds NULL both count as NULL
            // here.
            values << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        seen << values.join(QLatin1Char('|'));
    }
    // A value carried over would show in the second line, as "B2|03/03/25" in place of "B2|NULL".
    // B2 has no day and comes in its place by key, not at the end.
    QCOMPARE(seen,
             (QStringList{QStringLiteral("A1|03/03/25|17:00:00|2025-03-03"), QStringLiteral("B2|NULL|NULL|NULL"),
                          QStringLiteral("NULL|04/03/25|NULL|2025-03-04")}));
    QVERIFY(read.at(0).key < read.at(1).key && read.at(1).key < read.at(2).key);
}

// The same table read whole and narrowed, one after the other: each read keeps
// its own columns, and a field that is no column of the table is refused.
void TestStore::narrowedReadHoldsOnlyItsFields()
{
    DatabaseFixture db;
    db.addRecord(Schema::registroEntradas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A1")},
                  {QStringLiteral("Fecha"), QStringLiteral("03/03/25")},
                  {QStringLiteral("Día"), QDate(2025, 3, 3)}});
    // Returns the names of the fields that the record held, sorted, with the value of NumCon after
    // them. The sort comes before the value is added, so the value stays last; a refused read
    // gives "failed".
    const auto fieldsRead = [&db](const QStringList &fields, StoreError *error) {
        QStringList names;
        const bool ok = db.store().forEachRecordBetween(
            Schema::registroEntradas(), QStringLiteral("Día"), QStringLiteral("2025-03-01"),
            QStringLiteral("2025-03-31"),
            [&names](const StoredRecord &record) {
                names = record.values.keys();
                names.sort();
                names << record.values.value(QStringLiteral("NumCon")).toString();
                return true;
            },
            error, fields);
        return ok ? names : QStringList{QStringLiteral("failed")};
    };
    StoreError error;
    // Without a list, every field of the table.
    QStringList whole;
    // Taken from the schema's definition, so the expected list grows with the table.
    for (const FieldDef &field : Schema::table(Schema::registroEntradas())->fields)
        whole << field.name;
    whole.sort();
    whole << QStringLiteral("A1");
    QCOMPARE(fieldsRead({}, &error), whole);
    QCOMPARE(fieldsRead({QStringLiteral("NumCon"), QStringLiteral("Fecha")}, &error),
             (QStringList{QStringLiteral("Fecha"), QStringLiteral("NumCon"), QStringLiteral("A1")}));
    QCOMPARE(fieldsRead({QStringLiteral("NumCon")}, &error),
             (QStringList{QStringLiteral("NumCon"), QStringLiteral("A1")}));
    // The whole read once more, after two narrowed ones: the shorter list of fields must not stick
    // to the store.
    QCOMPARE(fieldsRead({}, &error), whole);
    // SQLite would answer to rowid although no table declares it; the schema's list of fields
    // decides, and the message names the culprit.
    QCOMPARE(fieldsRead({QStringLiteral("NumCon"), QStringLiteral("rowid")}, &error),
             QStringList{QStringLiteral("failed")});
    QVERIFY2(error.message().contains(QStringLiteral("rowid")), qPrintable(error.message()));
}

void TestStore::driveMappingFromSettings()
{
    const QString folder = TestFolders::root() + QStringLiteral("/shared drive");
    QSettings settings(TestFolders::configHome() + QStringLiteral("/Tikora/Tikora.conf"),
                       QSettings::IniFormat);
    // Makes sure that the file written here is the one the programs read, or the rest would prove
    // nothing.
    QCOMPARE(SuiteSettings::open()->fileName(), settings.fileName());
    settings.setValue(QStringLiteral("drives/A"), folder);
    // Writes the value out, so that the lookup on the next line can find it in the file.
    settings.sync();
    // The folder given for the drive takes the place of the default one, and the file name is
    // added to it. The blank in the folder's name must come through unchanged.
    QCOMPARE(EmployeeDatabase::path(), folder + QStringLiteral("/Tikora.mdb"));
    settings.remove(QStringLiteral("drives"));
    settings.sync();
    // With the mapping gone the path falls back to the data folder at once: the setting is read at
    // each call and not kept from the first.
    QCOMPARE(EmployeeDatabase::path(), TestFolders::dataHome() + QStringLiteral("/Tikora/Tikora.mdb"));
}

void TestStore::machineWideSettingsApplyUnlessTheUserOverrides()
{
    QDir().mkpath(TestFolders::systemConfigDir() + QStringLiteral("/Tikora"));
    QSettings machine(TestFolders::systemConfigDir() + QStringLiteral("/Tikora/Tikora.conf"),
                      QSettings::IniFormat);
    machine.setValue(QStringLiteral("drives/A"), QStringLiteral("/srv/tikora"));
    machine.sync();
    // The user's file has no mapping at this point, so the machine's value applies.
    QCOMPARE(EmployeeDatabase::path(), QStringLiteral("/srv/tikora/Tikora.mdb"));

    QSettings user(TestFolders::configHome() + QStringLiteral("/Tikora/Tikora.conf"), QSettings::IniFormat);
    user.setValue(QStringLiteral("drives/A"), QStringLiteral("/home/otra"));
    user.sync();
    // Both files now map the drive, and the user's own value wins.
    QCOMPARE(EmployeeDatabase::path(), QStringLiteral("/home/otra/Tikora.mdb"));

    // Both mappings are taken out again, and the QSettings objects write that to their files when
    // they go out of scope.
    user.remove(QStringLiteral("drives"));
    machine.remove(QStringLiteral("drives"));
}

TIKORA_TEST_MAIN_GUILESS(TestStore)
#include "tst_store.moc"
