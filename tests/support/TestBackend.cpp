/*
 * Chooses where a test run stores its data and, for PostgreSQL, gives the process a database of
 * its own and later drops it. Three strings shared by the whole file carry the state:
 * takeArguments sets the backend, then setUp fills in the socket folder and the database name,
 * from which the addresses and connections are built. The calls must come in that order, with the
 * application object named in between. On SQLite, setUp, tearDown and clearDatabase do nothing.
 */
#include "TestBackend.h"

#include "platform/SuiteSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>

#include <unistd.h>

namespace {

QString s_backend = QStringLiteral("sqlite");
QString s_socket;
QString s_database;

QString readSocketFolder()
{
    QFile state(QStringLiteral(TIKORA_PG_STATE));
    if (!state.open(QIODevice::ReadOnly))
        qFatal("no PostgreSQL test cluster: %s is missing (run the tests through ctest or scripts/test, "
               "which start it with scripts/test-cluster)",
               TIKORA_PG_STATE);
    while (!state.atEnd()) {
        const QString line = QString::fromUtf8(state.readLine()).trimmed();
        if (line.startsWith(QLatin1String("socket=")))
            return line.mid(7);
    }
    qFatal("%s names no socket folder", TIKORA_PG_STATE);
}

} // namespace

void TestBackend::takeArguments(int &argc, char **argv)
{
    // Closes the gap in place: out is the next slot to keep. From "tst -backend postgres -v1",
    // "-v1" moves to slot 1 and argc becomes 2. A last "-backend" with no name after it is kept
    // like any other argument.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-backend") == 0 && i + 1 < argc) {
            s_backend = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    // The array a program receives ends in a null pointer, so the shortened one does too.
    argv[argc] = nullptr;
    if (s_backend != QLatin1String("sqlite") && s_backend != QLatin1String("postgres"))
        qFatal("unknown backend %s", qPrintable(s_backend));
}

bool TestBackend::isPostgres()
{
    return s_backend == QLatin1String("postgres");
}

QString TestBackend::name()
{
    return s_backend;
}

QString TestBackend::socketFolder()
{
    return s_socket;
}

QString TestBackend::databaseName()
{
    return s_database;
}

QString TestBackend::urlFor(const QString &database, const QString &socketFolder)
{
    QUrlQuery query;
    // The socket folder is a path, so it goes in the host parameter and the address has no host
    // before its third slash.
    query.addQueryItem(QStringLiteral("host"), socketFolder.isEmpty() ? s_socket : socketFolder);
    query.addQueryItem(QStringLiteral("user"), QStringLiteral("postgres"));
    // Both markers are filled in one pass, so a percent sign in the database name is not taken for
    // a marker.
    return QStringLiteral("postgresql:///%1?%2").arg(database, query.toString(QUrl::FullyEncoded));
}

QString TestBackend::url()
{
    return isPostgres() ? urlFor(s_database) : QString();
}

QSqlDatabase TestBackend::admin()
{
    const QString name = QStringLiteral("tikora-test-admin");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        // isOpen() tells only the client's side; a session the server has ended shows itself when
        // a statement fails, and is then opened again.
        if (db.isOpen() && QSqlQuery(db).exec(QStringLiteral("SELECT 1")))
            return db;
        db.close();
        if (!db.open())
            qFatal("cannot reach the test cluster: %s", qPrintable(db.lastError().text()));
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(s_socket);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!db.open())
        qFatal("cannot reach the test cluster in %s: %s", qPrintable(s_socket),
               qPrintable(db.lastError().text()));
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    return db;
}

void TestBackend::adminExec(const QString &sql)
{
    QSqlQuery query(admin());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

void TestBackend::setUp()
{
    if (!isPostgres())
        return;
    // Read first: admin() connects through this folder.
    s_socket = readSocketFolder();
    // One database per test process, so that test runs in parallel never meet.
    s_database =
        QStringLiteral("tikora_test_%1_%2").arg(QCoreApplication::applicationName()).arg(getpid());
    // Process numbers come round again, so a run that never reached tearDown may have left this
    // name behind.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(s_database));
    adminExec(QStringLiteral("CREATE DATABASE \"%1\"").arg(s_database));
    auto settings = SuiteSettings::open();
    settings->setValue(QStringLiteral("database/url"), url());
    settings->sync();
}

void TestBackend::tearDown()
{
    if (!isPostgres())
        return;
    // FORCE ends the sessions still connected, which would otherwise make the drop fail.
    QSqlQuery(admin()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(s_database));
    admin().close();
}

void TestBackend::clearDatabase()
{
    if (!isPostgres())
        return;
    const QString name = QStringLiteral("tikora-test-clear");
    {
        // A schema is dropped in the database one is connected to, so admin(), which is on
        // "postgres", will not do. The block ends the connection object and its query before
        // removeDatabase, which needs them gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s_socket);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(s_database);
        if (!db.open())
            qFatal("cannot reach the test database: %s", qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        query.exec(QStringLiteral("SET client_min_messages = warning"));
        if (!query.exec(QStringLiteral("DROP SCHEMA public CASCADE"))
            || !query.exec(QStringLiteral("CREATE SCHEMA public")))
            qFatal("cannot empty the test database: %s", qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
