#include "DatabaseFixture.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "store/DatabaseUrl.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

#include <QTest>

// The server address in the settings file: what it may hold, what is refused,
// and how messages show it.
class TestDatabaseUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void displayNeverShowsAPassword_data();
    void displayNeverShowsAPassword();
    void settingsChooseTheServer();
    void passwordInTheSettingsIsRefusedWithoutShowingIt();
    void malformedUrlWithAPasswordNeverShowsIt_data();
    void malformedUrlWithAPasswordNeverShowsIt();
};

void TestDatabaseUrl::cleanup()
{
    SuiteSettings::open()->remove(QStringLiteral("database"));
}

void TestDatabaseUrl::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("display");

    const QString timeout = QStringLiteral("connect_timeout=10;keepalives_idle=30;keepalives_interval=10;"
                                           "keepalives_count=3;tcp_user_timeout=30000");
    QTest::newRow("user, host, database") << "postgresql://tikora@dbhost/tikora"
                                          << "dbhost" << -1 << "tikora"
                                          << "tikora" << timeout << "postgresql://tikora@dbhost/tikora";
    QTest::newRow("port") << "postgresql://tikora@dbhost:5433/nomina"
                          << "dbhost" << 5433 << "tikora"
                          << "nomina" << timeout << "postgresql://tikora@dbhost:5433/nomina";
    QTest::newRow("short scheme") << "postgres://dbhost/tikora"
                                  << "dbhost" << -1 << ""
                                  << "tikora" << timeout << "postgresql://dbhost/tikora";
    QTest::newRow("unix socket folder")
        << "postgresql:///tikora?host=/var/run/postgresql"
        << "/var/run/postgresql" << -1 << ""
        << "tikora" << timeout << "postgresql:///tikora?host=/var/run/postgresql";
    QTest::newRow("user and port as options")
        << "postgresql:///tikora?host=/tmp/pg&user=reloj&port=6543"
        << "/tmp/pg" << 6543 << "reloj"
        << "tikora" << timeout << "postgresql://reloj@:6543/tikora?host=/tmp/pg";
    QTest::newRow("libpq options pass on, quoted")
        << "postgresql://tikora@dbhost/tikora?sslmode=require&connect_timeout=3&application_name=Reloj%20de%20entrada"
        << "dbhost" << -1 << "tikora"
        << "tikora"
        << "sslmode='require';connect_timeout='3';application_name='Reloj de entrada';"
           "keepalives_idle=30;keepalives_interval=10;keepalives_count=3;tcp_user_timeout=30000"
        << "postgresql://tikora@dbhost/tikora?sslmode=require&connect_timeout=3&application_name=Reloj de entrada";
    QTest::newRow("accented database name")
        << "postgresql://tikora@dbhost/n%C3%B3mina"
        << "dbhost" << -1 << "tikora"
        << "nómina" << timeout << "postgresql://tikora@dbhost/nómina";
}

void TestDatabaseUrl::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, database);
    QFETCH(QString, options);
    QFETCH(QString, display);

    QString reason;
    const auto url = DatabaseUrl::parse(text, &reason);
    QVERIFY2(url, qPrintable(reason));
    QCOMPARE(url->host(), host);
    QCOMPARE(url->port(), port);
    QCOMPARE(url->user(), user);
    QCOMPARE(url->database(), database);
    QCOMPARE(url->connectOptions(), options);
    QCOMPARE(url->toDisplayString(), display);
    QCOMPARE(DatabaseUrl::forDisplay(text), display);
}

void TestDatabaseUrl::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reasonPart");

    QTest::newRow("password in the user part") << "postgresql://tikora:secreto@dbhost/tikora"
                                               << ".pgpass";
    QTest::newRow("password as an option") << "postgresql://tikora@dbhost/tikora?password=secreto"
                                           << ".pgpass";
    QTest::newRow("no database") << "postgresql://tikora@dbhost"
                                 << "base de datos";
    QTest::newRow("unknown option") << "postgresql://dbhost/tikora?sslmod=require"
                                    << "sslmod";
    QTest::newRow("port that is no number") << "postgresql:///tikora?host=/tmp&port=cinco"
                                            << "puerto";
    QTest::newRow("another database kind") << "mysql://dbhost/tikora"
                                           << "postgresql://";
    QTest::newRow("semicolon in an option") << "postgresql://dbhost/tikora?application_name=a;b"
                                            << "«;»";
    // What the URL parser refuses is told in our words, naming the part at fault.
    QTest::newRow("port out of range") << "postgresql://tikora@dbhost:99999/tikora"
                                       << "puerto «99999»";
    QTest::newRow("port that is no number in the host part") << "postgresql://tikora@dbhost:cinco/tikora"
                                                             << "puerto «cinco»";
    QTest::newRow("bracket never closed") << "postgresql://tikora@[dbhost/tikora"
                                          << "«]»";
    QTest::newRow("bad escape") << "postgresql://tikora@db%zzhost/tikora"
                                << "%25";
    QTest::newRow("bad host") << "postgresql://tikora@db host/tikora"
                              << "«db host»";
}

void TestDatabaseUrl::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reasonPart);

    QString reason;
    QVERIFY(!DatabaseUrl::parse(text, &reason));
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QVERIFY(!reason.contains(QLatin1String("secreto")));
    // The parser's own English is no reason to show: it quotes the whole address.
    QVERIFY2(!reason.contains(QLatin1String("source was")), qPrintable(reason));
}

void TestDatabaseUrl::displayNeverShowsAPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("user part") << "postgresql://tikora:secreto@dbhost/tikora";
    QTest::newRow("option") << "postgresql://tikora@dbhost/tikora?password=secreto&sslmode=require";
    QTest::newRow("unusable otherwise too") << "postgresql://tikora:secreto@dbhost";
}

void TestDatabaseUrl::displayNeverShowsAPassword()
{
    QFETCH(QString, text);
    const QString shown = DatabaseUrl::forDisplay(text);
    QVERIFY2(!shown.contains(QLatin1String("secreto")), qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String("dbhost")), qPrintable(shown));
}

void TestDatabaseUrl::settingsChooseTheServer()
{
    SuiteSettings::open()->remove(QStringLiteral("database"));
    QVERIFY(!EmployeeDatabase::usesServer());
    QCOMPARE(EmployeeDatabase::location(), EmployeeDatabase::path());
    QCOMPARE(EmployeeDatabase::displayName(), EmployeeDatabase::path());

    SuiteSettings::open()->setValue(QStringLiteral("database/url"),
                                    QStringLiteral(" postgresql://tikora@dbhost/tikora "));
    QVERIFY(EmployeeDatabase::usesServer());
    QCOMPARE(EmployeeDatabase::location(), QStringLiteral("postgresql://tikora@dbhost/tikora"));
    // The drive mapping still names the file, for the tools that work on files.
    QVERIFY(EmployeeDatabase::path().endsWith(QLatin1String("/Tikora.mdb")));

    // A value that is no address is never taken for a file name, nor guessed at.
    SuiteSettings::open()->setValue(QStringLiteral("database/url"),
                                    QStringLiteral("tikora:secreto@dbhost/tikora"));
    QVERIFY(EmployeeDatabase::usesServer());
    QVERIFY(!EmployeeDatabase::displayName().contains(QLatin1String("secreto")));
    StoreError error;
    QVERIFY(!EmployeeDatabase::open(&error));
    QVERIFY2(error.reason.contains(QLatin1String("postgresql://")), qPrintable(error.reason));
    QVERIFY(!EmployeeDatabase::create(&error));
    QVERIFY(!QFile::exists(QStringLiteral("tikora:secreto@dbhost/tikora")));
}

void TestDatabaseUrl::passwordInTheSettingsIsRefusedWithoutShowingIt()
{
    SuiteSettings::open()->setValue(QStringLiteral("database/url"),
                                    QStringLiteral("postgresql://tikora:secreto@dbhost/tikora"));
    StoreError error;
    QVERIFY(!EmployeeDatabase::open(&error));
    QVERIFY2(!error.message().contains(QLatin1String("secreto")), qPrintable(error.message()));
    // What a window says, in its one message box.
    const QString text = EmployeeDatabase::cannotOpenMessage(error);
    QVERIFY2(!text.contains(QLatin1String("secreto")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("postgresql://tikora@dbhost/tikora")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("contraseña")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(".pgpass")), qPrintable(text));
}

// However broken the address, whatever reports it leaves the password out: the
// reason, the address as shown, the store's error and the window's message.
void TestDatabaseUrl::malformedUrlWithAPasswordNeverShowsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // how the address is shown instead

    QTest::newRow("port out of range") << "postgresql://tikora:Sup3rS3cret@dbhost:99999/tikora"
                                       << "postgresql://tikora@dbhost:99999/tikora";
    QTest::newRow("bracket never closed") << "postgresql://tikora:Sup3rS3cret@[dbhost/tikora"
                                          << "postgresql://tikora@[dbhost/tikora";
    QTest::newRow("bad escape in the password") << "postgresql://tikora:Sup3rS3cret%zz@dbhost/tikora"
                                                << "postgresql://tikora@dbhost/tikora";
    QTest::newRow("bad escape in the host") << "postgresql://tikora:Sup3rS3cret@db%zzhost/tikora"
                                            << "postgresql://tikora@db%zzhost/tikora";
    QTest::newRow("password option, bad escape after it")
        << "postgresql://tikora@dbhost/tikora?password=Sup3rS3cret&application_name=%zz"
        << "postgresql://tikora@dbhost/tikora?application_name=%zz";
    QTest::newRow("password option, escaped key, bad port")
        << "postgresql://tikora@dbhost:0/tikora?sslmode=require&pass%77ord=Sup3rS3cret"
        << "postgresql://tikora@dbhost:0/tikora?sslmode=require";
    QTest::newRow("password with an '@' in it") << "postgresql://tikora:Sup3r@S3cret@dbhost:99999/tikora"
                                                << "postgresql://tikora@dbhost:99999/tikora";
    QTest::newRow("no scheme, bad port") << "tikora:Sup3rS3cret@dbhost:99999/tikora"
                                         << "postgresql://tikora@dbhost:99999/tikora";
}

void TestDatabaseUrl::malformedUrlWithAPasswordNeverShowsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QString password = QStringLiteral("Sup3r");

    if (DatabaseUrl::isServerUrl(text)) {
        QString reason;
        QVERIFY(!DatabaseUrl::parse(text, &reason));
        QVERIFY2(!reason.isEmpty() && !reason.contains(password), qPrintable(reason));
        QVERIFY2(reason.contains(QLatin1String(".pgpass")), qPrintable(reason));
        QCOMPARE(DatabaseUrl::forDisplay(text), shown);
    }

    SuiteSettings::open()->setValue(QStringLiteral("database/url"), text);
    QCOMPARE(EmployeeDatabase::displayName(), shown);
    StoreError error;
    QVERIFY(!EmployeeDatabase::open(&error));
    QVERIFY2(!error.message().contains(password), qPrintable(error.message()));

    const QString message = EmployeeDatabase::cannotOpenMessage(error);
    QVERIFY2(!message.contains(password), qPrintable(message));
    QVERIFY2(message.contains(shown), qPrintable(message));
}

TIKORA_TEST_MAIN_GUILESS(TestDatabaseUrl)
#include "tst_databaseurl.moc"
