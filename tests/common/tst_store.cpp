#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

// Opening, creating and the guarantees of the file itself.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void createMakesTheFiveTables();
    void createRefusesAnExistingFile();
    void openRefuses_data();
    void openRefuses();
    void windowGetsOneClearMessage();
    void durabilitySettings();
    void findsUseTheIndexes_data();
    void findsUseTheIndexes();
    void transactionIsAllOrNothing();
    void driveMappingFromSettings();
    void machineWideSettingsApplyUnlessTheUserOverrides();
};

void TestStore::cleanup()
{
    DatabaseFixture::removeFiles();
    MessageBox::takeShown();
}

void TestStore::createMakesTheFiveTables()
{
    DatabaseFixture db;
    QSqlQuery query(db.store().connection());
    QVERIFY(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    QCOMPARE(names, (QStringList{QStringLiteral("tbDatos"), QStringLiteral("tbHorasExtras/Sanciones"),
                                 QStringLiteral("tbNomina"), QStringLiteral("tbRegistroEntradas"),
                                 QStringLiteral("tbRegistroSalidas")}));
    StoreError error;
    QCOMPARE(db.store().schemaVersion(&error), Schema::version);
    QCOMPARE(db.store().integrityCheck(&error), QStringLiteral("ok"));
    QVERIFY(db.path().endsWith(QLatin1String("/Tikora/Tikora.mdb")));
}

void TestStore::createRefusesAnExistingFile()
{
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("A1"), QStringLiteral("Uno"), QString());
    StoreError error;
    QVERIFY(!Store::create(db.path(), &error));
    QVERIFY(!error.reason.isEmpty());
    QCOMPARE(db.count(Schema::datos()), qint64(1));
}

void TestStore::openRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("empty database of another program") << "foreign";
    QTest::newRow("newer schema") << "newer";
}

void TestStore::openRefuses()
{
    QFETCH(QString, kind);
    const QString path = EmployeeDatabase::path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("empty")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (x)"));
        db.close();
    } else if (kind == QLatin1String("newer")) {
        DatabaseFixture fixture;
        QSqlQuery(fixture.store().connection()).exec(QStringLiteral("PRAGMA user_version = 99"));
    }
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
        QVERIFY(!file.readAll().startsWith("SQLite format 3"));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }
    QDir(path).removeRecursively();
}

void TestStore::windowGetsOneClearMessage()
{
    QWidget window;
    QVERIFY(!EmployeeDatabase::openForWindow(&window));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Critical);
    QVERIFY(shown.at(0).text.contains(EmployeeDatabase::path()));
    QVERIFY(shown.at(0).text.contains(QLatin1String("tikora-db init")));
}

void TestStore::durabilitySettings()
{
    DatabaseFixture db;
    QSqlQuery query(db.store().connection());
    auto pragma = [&query](const char *name) {
        query.exec(QStringLiteral("PRAGMA ") + QString::fromLatin1(name));
        query.next();
        return query.value(0);
    };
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
    QVERIFY(query.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid, * FROM \"%1\" WHERE \"%2\" = 'x' "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(table, field)));
    QString plan;
    while (query.next())
        plan += query.value(3).toString() + QLatin1Char('\n');
    QVERIFY2(plan.contains(QLatin1String("USING INDEX")), qPrintable(plan));
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan)); // no sort step
}

void TestStore::transactionIsAllOrNothing()
{
    DatabaseFixture db;
    Store &store = db.store();
    StoreError error;
    const bool ok = store.transaction(
        [&store](StoreError *err) {
            if (!store.insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err))
                return false;
            // The second record is refused: the first must not stay either.
            *err = StoreError{Schema::nomina(), QStringLiteral("SalarioSemanal"), QStringLiteral("refused")};
            return false;
        },
        &error);
    QVERIFY(!ok);
    QCOMPARE(error.field, QStringLiteral("SalarioSemanal"));
    QCOMPARE(db.count(Schema::datos()), qint64(0));

    QVERIFY(store.transaction(
        [&store](StoreError *err) {
            return store.insert(Schema::datos(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err)
                && store.insert(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("T1")}}, err);
        },
        &error));
    QCOMPARE(db.count(Schema::datos()), qint64(1));
    QCOMPARE(db.count(Schema::nomina()), qint64(1));
}

void TestStore::driveMappingFromSettings()
{
    const QString folder = TestEnvironment::root() + QStringLiteral("/shared drive");
    QSettings settings(TestEnvironment::configHome() + QStringLiteral("/Tikora/Tikora.conf"),
                       QSettings::IniFormat);
    QCOMPARE(SuiteSettings::open()->fileName(), settings.fileName());
    settings.setValue(QStringLiteral("drives/A"), folder);
    settings.sync();
    QCOMPARE(EmployeeDatabase::path(), folder + QStringLiteral("/Tikora.mdb"));
    settings.remove(QStringLiteral("drives"));
    settings.sync();
    QCOMPARE(EmployeeDatabase::path(), TestEnvironment::dataHome() + QStringLiteral("/Tikora/Tikora.mdb"));
}

void TestStore::machineWideSettingsApplyUnlessTheUserOverrides()
{
    QDir().mkpath(TestEnvironment::systemConfigDir() + QStringLiteral("/Tikora"));
    QSettings machine(TestEnvironment::systemConfigDir() + QStringLiteral("/Tikora/Tikora.conf"),
                      QSettings::IniFormat);
    machine.setValue(QStringLiteral("drives/A"), QStringLiteral("/srv/tikora"));
    machine.sync();
    QCOMPARE(EmployeeDatabase::path(), QStringLiteral("/srv/tikora/Tikora.mdb"));

    QSettings user(TestEnvironment::configHome() + QStringLiteral("/Tikora/Tikora.conf"),
                   QSettings::IniFormat);
    user.setValue(QStringLiteral("drives/A"), QStringLiteral("/home/otra"));
    user.sync();
    QCOMPARE(EmployeeDatabase::path(), QStringLiteral("/home/otra/Tikora.mdb"));

    user.remove(QStringLiteral("drives"));
    machine.remove(QStringLiteral("drives"));
}

TIKORA_TEST_MAIN(TestStore)
#include "tst_store.moc"
