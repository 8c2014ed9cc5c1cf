/*
 * Builds databases with the schema and records of version 1 or 2, opens them through Store and
 * checks what the upgrade did to them. makeOlder() creates the database, dump() records its
 * contents, Store::open() or openForCheck() runs, and the same readers then look again. Those
 * readers use a connection of their own from raw(), so the results do not rest on Store's own
 * account. The tests close that connection before Store opens the database, and raw() makes a new
 * one when it is next needed.
 */
#include "DatabaseFixture.h"
#include "EffectiveUser.h"
#include "SchemaVersion1.h"
#include "SchemaVersion2.h"
#include "SharedDatabaseFolder.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "store/Dialect.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/SchemaCheck.h"
#include "store/Store.h"
#include "store/TextCollation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// One name for the one connection that raw() makes, so that cleanup() can find it after a test
// that stopped halfway.
const QString rawConnection = QStringLiteral("older-version");

// Every value of every column a table had in the older version, in the table's order, as
// the backend quotes it: a text keeps its exact bytes, a number its type, no value stays NULL.
using TableDump = QMap<QString, QStringList>;

// The records of a version-1 database: texts with accents and in mixed letter
// case, dates shown in two regional formats, amounts, numbers and missing values.
const QStringList version1Records = {
    QStringLiteral("INSERT INTO \"tbDatos\" (\"NumCon\", \"NúmeroControl\", \"Nombre\", \"TeléfonoPart\", "
                   "\"HoraEntrada\", \"De(día)\", \"A(día)\") VALUES ('E001', 'E001', 'Ana Núñez', 5551234, "
                   "'08:00:00', 'Lunes', 'Viernes')"),
    QStringLiteral("INSERT INTO \"tbDatos\" (\"NumCon\", \"Nombre\") VALUES ('ñu02', 'Íñigo Ortíz')"),
    QStringLiteral("INSERT INTO \"tbNomina\" (\"NumCon\", \"SalarioSemanal\", \"Vales\") VALUES ('E001', "
                   "12345678, 1)"),
    QStringLiteral("INSERT INTO \"tbHorasExtras/Sanciones\" (\"NumCon\", \"Semana\", \"TotalHrsExtraTrab\") "
                   "VALUES ('E001', '51', 2.5)"),
    QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", \"HoraEntrada\") VALUES ('E001', "
                   "'23/12/26', '07:58:12 a. m.')"),
    QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", \"HoraEntrada\") VALUES ('e001', "
                   "'24 Dec 2026', '8:01:00 AM')"),
    QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\") VALUES ('ñu02', '24/12/26')"),
    QStringLiteral("INSERT INTO \"tbRegistroSalidas\" (\"NumCon\", \"Fecha\", \"HoraSalida\") VALUES ('E001', "
                   "'23/12/26', '04:30:00 p. m.')"),
};

// Version 2 wrote the moment and the day beside the shown texts; its files still
// hold the rows that version 1 wrote without them.
const QStringList version2Records = version1Records
    + QStringList{
        QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", \"HoraEntrada\", \"Momento\", "
                       "\"Día\") VALUES ('E001', '28/12/26', '07:59:30 a. m.', '2026-12-28T07:59:30-06:00', "
                       "'2026-12-28')"),
        QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", \"HoraEntrada\", \"Momento\", "
                       "\"Día\") VALUES ('Ñu02', '28 Dec 2026', '8:10:00 AM', '2026-12-28T08:10:00-06:00', "
                       "'2026-12-28')"),
        QStringLiteral("INSERT INTO \"tbRegistroSalidas\" (\"NumCon\", \"Fecha\", \"HoraSalida\", \"Momento\", "
                       "\"Día\") VALUES ('E001', '28/12/26', '05:02:00 p. m.', '2026-12-28T17:02:00-06:00', "
                       "'2026-12-28')"),
    };

QStringList schemaStatementsOf(int version, bool postgres)
{
    // Any number other than 1 gives the statements of version 2, so callers may pass only 1 or 2.
    return version == 1 ? schemaVersion1Statements(postgres) : schemaVersion2Statements(postgres);
}

} // namespace

// A database that an earlier version made is brought to this version's schema by
// the first program that opens it, in place and in one transaction, on the file
// and (with -backend postgres) on the server.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void upgradeKeepsEveryRecord_data();
    void upgradeKeepsEveryRecord();
    void failedUpgradeLeavesTheDatabaseAsItWas_data();
    void failedUpgradeLeavesTheDatabaseAsItWas();
    void readOnlyFileWaitsForOneThatMayWrite();
    void newerDatabaseStaysRefused();

private:
    QSqlDatabase raw();
    void makeOlder(int version, const QStringList &more = {});
    QString exec(const QString &sql); // empty, or why it failed
    QString scalar(const QString &sql);
    int rawVersion();
    QStringList columns(const QString &table);
    QStringList indexes(const QString &table);
    TableDump dump(int version);
};

void TestSchemaUpgrade::init()
{
    // Runs before each data row as well, so a row does not start with the files of an earlier one.
    DatabaseFixture::removeFiles();
}

void TestSchemaUpgrade::cleanup()
{
    // A failed QVERIFY or QCOMPARE returns from the test at once and may leave the connection
    // open. It is closed and removed before the files are deleted. The handle used for closing is
    // a temporary that is gone by the next statement, because removeDatabase() wants no handle
    // still in use.
    if (QSqlDatabase::contains(rawConnection)) {
        QSqlDatabase::database(rawConnection, false).close();
        QSqlDatabase::removeDatabase(rawConnection);
    }
    DatabaseFixture::removeFiles();
}

// Returns the open connection if there is one. A connection that is registered but closed is
// removed and built anew instead of being reopened, so that every new one passes through the same
// setup, collation included. Failures end the program through qFatal(), since a helper that
// returns a value cannot use QVERIFY.
QSqlDatabase TestSchemaUpgrade::raw()
{
    if (QSqlDatabase::contains(rawConnection)) {
        // The argument false keeps database() from opening the connection itself; otherwise the
        // question whether it is open would change the answer.
        if (QSqlDatabase::database(rawConnection, false).isOpen())
            return QSqlDatabase::database(rawConnection, false);
        QSqlDatabase::removeDatabase(rawConnection);
    }
    QSqlDatabase db;
    if (TestBackend::isPostgres()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), rawConnection);
        db.setHostName(TestBackend::socketFolder());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(TestBackend::databaseName());
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), rawConnection);
        db.setDatabaseName(EmployeeDatabase::path());
    }
    if (!db.open())
        qFatal("cannot open the database by hand: %s", qPrintable(db.lastError().text()));
    // SQLite keeps collations per connection, so a new connection must register this one before it
    // runs statements that compare or sort by it.
    if (!TestBackend::isPostgres() && !TextCollation::registerOn(db))
        qFatal("cannot register the collation");
    return db;
}

// The statement is appended to the driver's message, so a failure gives a text that is not empty
// even when the driver reports nothing. That lets callers test for success by emptiness alone.
QString TestSchemaUpgrade::exec(const QString &sql)
{
    QSqlQuery query(raw());
    return query.exec(sql) ? QString() : query.lastError().text() + QStringLiteral(": ") + sql;
}

// Gives the first column of the first row as text. A result without rows is as fatal as an SQL
// error, so only queries that must yield a row belong here.
QString TestSchemaUpgrade::scalar(const QString &sql)
{
    QSqlQuery query(raw());
    if (!query.exec(sql) || !query.next())
        qFatal("cannot read %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0).toString();
}

// The list holds the tables first, then the records, then the caller's extra statements, which
// therefore meet filled tables. An error ends the program, because a test on a half-built database
// would prove nothing.
void TestSchemaUpgrade::makeOlder(int version, const QStringList &more)
{
    const QString failure = createOldDatabase(schemaStatementsOf(version, TestBackend::isPostgres())
                                              + (version == 1 ? version1Records : version2Records) + more);
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
}

// SQLite keeps the number in the file header as user_version, while on the server it is the
// content of a table. Both are read here without going through Store.
int TestSchemaUpgrade::rawVersion()
{
    return (TestBackend::isPostgres() ? scalar(QStringLiteral("SELECT version FROM tikora_version"))
                                      : scalar(QStringLiteral("PRAGMA user_version")))
        .toInt();
}

// Sorting by position gives dump() the same column order before and after an upgrade that appends
// columns. The table name is placed inside a quoted SQL literal, so it must not contain an
// apostrophe.
QStringList TestSchemaUpgrade::columns(const QString &table)
{
    QSqlQuery query(raw());
    const QString sql = TestBackend::isPostgres()
        ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                         "current_schema() AND table_name = '%1' ORDER BY ordinal_position")
        : QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid");
    if (!query.exec(sql.arg(table)))
        qFatal("cannot list the columns of %s", qPrintable(table));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Sorted by name, so that two lists can be compared whatever order the indexes were created in.
// Indexes that the database made itself for a key or a unique rule are listed too.
QStringList TestSchemaUpgrade::indexes(const QString &table)
{
    QSqlQuery query(raw());
    const QString sql = TestBackend::isPostgres()
        ? QStringLiteral("SELECT indexname FROM pg_catalog.pg_indexes WHERE schemaname = current_schema() "
                         "AND tablename = '%1' ORDER BY indexname")
        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                         "ORDER BY name");
    if (!query.exec(sql.arg(table)))
        qFatal("cannot list the indexes of %s", qPrintable(table));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Takes the tables and columns from the older version's CREATE TABLE statements and reads their
// values from the live database. Columns that the upgrade adds are left out, which makes dumps
// from before and after it comparable; by the same token a dump cannot show that a column was
// added. A table without rows still gets an entry with an empty list.
TableDump TestSchemaUpgrade::dump(int version)
{
    TableDump tables;
    const bool postgres = TestBackend::isPostgres();
    // The SQLite statements serve on both backends here, as they are only searched for names and
    // never run.
    for (const QString &statement : schemaStatementsOf(version, false)) {
        if (!statement.startsWith(QLatin1String("CREATE TABLE")))
            continue;
        // The table name is the text between the first two quotation marks: CREATE TABLE "tbDatos"
        // (... gives tbDatos.
        const QString table = statement.section(QLatin1Char('"'), 1, 1);
        QStringList values;
        // A name is looked up in the statement together with its quotation marks, so a column
        // whose name is merely part of a longer one does not match.
        for (const QString &column : columns(table)) {
            // Only what the older version had: the upgrade adds the rest.
            if (!statement.contains(QLatin1Char('"') + column + QLatin1Char('"')))
                continue;
            // quote_nullable() gives the word NULL for a missing value, as quote() does in SQLite;
            // PostgreSQL's quote_literal() would return a null instead, which toString() would
            // turn into an empty text.
            values << (postgres ? QStringLiteral("quote_nullable(\"%1\")") : QStringLiteral("quote(\"%1\")"))
                          .arg(column);
        }
        QSqlQuery query(raw());
        // Without an ORDER BY the database may return the rows in any order, and equal contents
        // could then compare as different.
        if (!query.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3")
                            .arg(values.join(QStringLiteral(", ")), table,
                                 postgres ? QStringLiteral("\"_orden\"") : QStringLiteral("rowid"))))
            qFatal("cannot read %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
        QStringList rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < values.size(); ++i)
                row << query.value(i).toString();
            // A row becomes one text such as 'ñu02'|'24/12/26'|NULL, so a failed comparison shows
            // readable records.
            rows << row.join(QLatin1Char('|'));
        }
        tables.insert(table, rows);
    }
    return tables;
}

void TestSchemaUpgrade::upgradeKeepsEveryRecord_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("forCheck");
    // Two versions and two ways of opening make four rows; either way has to upgrade the database.
    for (const int version : {1, 2}) {
        QTest::addRow("version %d, opened by a program", version) << version << false;
        QTest::addRow("version %d, opened by tikora-db check", version) << version << true;
    }
}

void TestSchemaUpgrade::upgradeKeepsEveryRecord()
{
    QFETCH(int, version);
    QFETCH(bool, forCheck);
    makeOlder(version);
    const TableDump before = dump(version);
    // Version 1 inserts three entries and version 2 adds two, making five. The check also ensures
    // that the dump really holds records, since two empty dumps would compare as equal.
    QCOMPARE(before.value(Schema::registroEntradas()).size(), version == 1 ? 3 : 5);
    raw().close();

    StoreError error;
    auto store = forCheck ? Store::openForCheck(EmployeeDatabase::location(), &error)
                          : Store::open(EmployeeDatabase::location(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->schemaVersion(&error), Schema::version);

    QCOMPARE(rawVersion(), Schema::version);
    // Still dumps the older version's columns, so the columns added by the upgrade do not count as
    // a difference.
    QCOMPARE(dump(version), before);
    // Nothing is left for tikora-db check to name: the schema is this version's
    // as it would create it, every index there, none besides.
    const auto differences = SchemaCheck(store->dialect()).differences(store->connection(), &error);
    QVERIFY2(differences, qPrintable(error.message()));
    // The texts are collected first so that a failure lists all differences at once, not just the
    // first.
    QStringList named;
    for (const SchemaDifference &difference : *differences)
        named << difference.text;
    QVERIFY2(named.isEmpty(), qPrintable(named.join(QLatin1Char('\n'))));
    for (const QString &table : {Schema::registroEntradas(), Schema::registroSalidas()})
        QVERIFY2(indexes(table).contains(table + QStringLiteral(".Día")), qPrintable(table));
    // The moments of records from before are unknown: their shown texts are all there is.
    if (version == 1) {
        // Every old row must have both new columns empty: three of three entries and the one exit.
        // Deriving a day from a shown date such as '24 Dec 2026' would fail here. Version 2 is
        // left out because its own rows already carry these values.
        for (const QString &table : {Schema::registroEntradas(), Schema::registroSalidas()}) {
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"Momento\" IS NULL AND \"Día\" IS NULL")
                                .arg(table))
                         .toLongLong(),
                     qint64(before.value(table).size()));
        }
    }

    // The day now decides: the shown date no longer does, in either direction.
    const auto entry = [](const QString &numCon, const QString &fecha, const QString &day) {
        // Takes the shown date and the day separately, so that the inserts below can make the two
        // disagree.
        return QHash<QString, QVariant>{{QStringLiteral("NumCon"), numCon},
                                        {QStringLiteral("Fecha"), fecha},
                                        {QStringLiteral("Momento"), day + QStringLiteral("T08:00:00-06:00")},
                                        {QStringLiteral("Día"), day}};
    };
    // The old records already hold ñu02 with the shown date 24/12/26. Version 1's rule would
    // refuse this row, but the old one has no day, so the two do not clash.
    QVERIFY2(store->insert(Schema::registroEntradas(),
                           entry(QStringLiteral("ñu02"), QStringLiteral("24/12/26"),
                                 QStringLiteral("2026-12-24")),
                           &error),
             qPrintable(error.message()));
    // The same day as the row just inserted, with another shown date and the number in capitals.
    // It has to be refused, because the day counts and the letter case of the number does not.
    QVERIFY(!store->insert(
        Schema::registroEntradas(),
        entry(QStringLiteral("ÑU02"), QStringLiteral("24 Dec 2026"), QStringLiteral("2026-12-24")),
        &error));
    QVERIFY(error.duplicate);
    // The shown date is that of the first insert but the day is the next one, so it must be
    // accepted.
    QVERIFY2(store->insert(Schema::registroEntradas(),
                           entry(QStringLiteral("ñu02"), QStringLiteral("24/12/26"),
                                 QStringLiteral("2026-12-25")),
                           &error),
             qPrintable(error.message()));
    // A period reads the rows of its days and those stored without a day, old and new alike.
    QStringList read;
    QVERIFY2(store->forEachRecordBetween(
                 Schema::registroEntradas(), QStringLiteral("Día"), QStringLiteral("2026-12-25"),
                 QStringLiteral("2026-12-28"),
                 [&read](const StoredRecord &record) {
                     read << record.values.value(QStringLiteral("Fecha")).toString();
                     return true;
                 },
                 &error),
             qPrintable(error.message()));
    // These three are the old rows without a day, which any period includes. Next come version 2's
    // two rows of the 28th and last the row just stored for the 25th, whose shown date says the
    // 24th. The row stored for the 24th lies before the period and must be missing, which leaves
    // four texts for version 1 and six for version 2.
    QStringList expected{QStringLiteral("23/12/26"), QStringLiteral("24 Dec 2026"),
                         QStringLiteral("24/12/26")};
    if (version == 2)
        expected << QStringLiteral("28/12/26") << QStringLiteral("28 Dec 2026");
    expected << QStringLiteral("24/12/26");
    QCOMPARE(read, expected);
    // The store is released before the database is read by hand and opened a second time.
    store.reset();

    // Once upgraded, opening again changes nothing.
    const TableDump upgraded = dump(version);
    raw().close();
    store = Store::open(EmployeeDatabase::location(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(dump(version), upgraded);
}

void TestSchemaUpgrade::failedUpgradeLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<int>("version");
    // makeOlder() puts this statement last, so the obstacle is in place before Store opens the
    // database, while the version number is still the older one.
    QTest::addColumn<QString>("byHand");
    // The second registration table already has a column of the new schema...
    QTest::newRow("version 1") << 1 << QStringLiteral("ALTER TABLE \"tbRegistroSalidas\" ADD COLUMN \"Día\" text");
    // ...or an index of its own under the new index's name.
    QTest::newRow("version 2") << 2
                               << QStringLiteral("CREATE INDEX \"tbRegistroSalidas.Día\" ON \"tbRegistroSalidas\" "
                                                 "(\"HoraSalida\")");
}

// Every step of the upgrade or none: here something that someone added by hand
// makes the upgrade fail after it changed the first registration table, and that
// change must be gone again.
void TestSchemaUpgrade::failedUpgradeLeavesTheDatabaseAsItWas()
{
    QFETCH(int, version);
    QFETCH(QString, byHand);
    makeOlder(version, {byHand});
    const TableDump before = dump(version);
    // dump() passes over columns that the older version lacked and does not look at indexes, so
    // both are recorded separately. Otherwise a leftover of the undone upgrade would go unnoticed.
    const QStringList entryColumns = columns(Schema::registroEntradas());
    const QStringList entryIndexes = indexes(Schema::registroEntradas());
    raw().close();

    StoreError error;
    QVERIFY(!Store::open(EmployeeDatabase::location(), &error));
    // The message must name both versions, and the next check wants it to tell the user that the
    // database stayed as it was.
    const QString failed = QStringLiteral("no se pudo actualizar la base de datos de la versión %1 a la %2")
                               .arg(version)
                               .arg(Schema::version);
    QVERIFY2(error.reason.contains(failed), qPrintable(error.reason));
    QVERIFY2(error.reason.contains(QStringLiteral("quedó como estaba")), qPrintable(error.reason));

    // The version number has to be undone with the rest: a raised number on old tables would make
    // the next program take them for upgraded.
    QCOMPARE(rawVersion(), version);
    QCOMPARE(columns(Schema::registroEntradas()), entryColumns);
    QCOMPARE(indexes(Schema::registroEntradas()), entryIndexes);
    QCOMPARE(dump(version), before);
    // The older version's rule still stands: the shown date with the number in
    // version 1, the day with it in version 2.
    const QString again = version == 1
        ? QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\") VALUES ('E001', '23/12/26')")
        : QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", \"Día\") VALUES ('e001', "
                         "'29/12/26', '2026-12-28')");
    // Version 1 already holds E001 with 23/12/26. For version 2 the shown date 29/12/26 is new and
    // the number is in small letters, but E001 has a row for 2026-12-28, so the insert must still
    // fail.
    QVERIFY(!exec(again).isEmpty());
}

// A user who may only read the file cannot upgrade it: the program says why and
// changes nothing, and the first one given the permission upgrades it.
void TestSchemaUpgrade::readOnlyFileWaitsForOneThatMayWrite()
{
    if (TestBackend::isPostgres())
        QSKIP("file permissions are the SQLite file's");
    if (!EffectiveUser::available())
        QSKIP("root writes whatever the permissions; the test acts as nobody and needs root for it");
    makeOlder(1);
    const TableDump before = dump(1);
    // The connection made under the test's own user is closed and removed before the user changes;
    // raw() builds another once that user is back.
    raw().close();
    QSqlDatabase::removeDatabase(rawConnection);

    // Mode 0640 lets the group read but not write, and the acting user is given exactly this
    // group.
    SharedDatabaseFolder shared(0640);
    // Held by pointer so that reset() can end the change of user in the middle of the test.
    auto user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});
    StoreError error;
    QVERIFY(!Store::open(EmployeeDatabase::location(), &error));
    QVERIFY2(error.reason.contains(QStringLiteral("no se pudo actualizar la base de datos de la versión 1 a la %1")
                                       .arg(Schema::version)),
             qPrintable(error.reason));
    QVERIFY2(error.reason.contains(EmployeeDatabase::path()), qPrintable(error.reason));
    QVERIFY(error.refused);
    // Back to the test's own user before raw() opens the file, so the checks do not depend on the
    // restricted permissions.
    user.reset();
    QCOMPARE(rawVersion(), 1);
    QCOMPARE(dump(1), before);
    raw().close();
    QSqlDatabase::removeDatabase(rawConnection);

    // Mode 0660 adds the group's write permission; the user and group stay the same, so only the
    // permission can account for the different outcome.
    shared.setMainMode(0660);
    user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});
    auto store = Store::open(EmployeeDatabase::location(), &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->schemaVersion(&error), Schema::version);
    // The store is released first, so it closes under the same user that opened it.
    store.reset();
    user.reset();
    QCOMPARE(dump(1), before);
}

void TestSchemaUpgrade::newerDatabaseStaysRefused()
{
    makeOlder(1);
    // Only the number is raised, one above the current version, while the tables stay those of
    // version 1. The refusal must therefore come from the number.
    const QString newer = QString::number(Schema::version + 1);
    // exec() returns an empty text on success, so comparing with QString() prints the SQL error if
    // the update fails.
    QCOMPARE(exec(TestBackend::isPostgres() ? QStringLiteral("UPDATE tikora_version SET version = ") + newer
                                            : QStringLiteral("PRAGMA user_version = ") + newer),
             QString());
    const TableDump before = dump(1);
    raw().close();

    // Opening for a check must refuse a newer database just as an ordinary opening does.
    for (const bool forCheck : {false, true}) {
        StoreError error;
        QVERIFY(!(forCheck ? Store::openForCheck(EmployeeDatabase::location(), &error)
                           : Store::open(EmployeeDatabase::location(), &error)));
        QVERIFY2(error.reason.contains(QStringLiteral("más nueva")), qPrintable(error.reason));
    }
    QCOMPARE(rawVersion(), Schema::version + 1);
    // dump(1) would not reveal an added column or index, so their absence is checked by name.
    QVERIFY(!columns(Schema::registroEntradas()).contains(QStringLiteral("Momento")));
    QVERIFY(!indexes(Schema::registroEntradas()).contains(QStringLiteral("tbRegistroEntradas.Día")));
    QCOMPARE(dump(1), before);
}

TIKORA_TEST_MAIN_GUILESS(TestSchemaUpgrade)

#include "tst_schemaupgrade.moc"
