#pragma once

#include <QSqlDatabase>
#include <QString>

// Which backend a test run stores on. A plain run uses the SQLite file; a run
// given "-backend postgres" uses a database of its own on the throwaway cluster
// that scripts/test-cluster started (its socket folder is read from the state
// file the cluster fixture writes under the build folder), named in the test's
// settings file as the programs would find it.
class TestBackend
{
public:
    // Takes "-backend NAME" out of the arguments, before Qt and QtTest see them.
    static void takeArguments(int &argc, char **argv);
    // After the QApplication exists: for postgres, creates the run's database and
    // writes its address into the settings. Fatal when the cluster is not there.
    static void setUp();
    static void tearDown();

    static bool isPostgres();
    static QString name(); // "sqlite" or "postgres"
    static QString socketFolder();
    static QString databaseName();
    static QString url(); // the address the settings hold, empty for SQLite
    // An address on the test cluster for another database (or another socket folder).
    static QString urlFor(const QString &database, const QString &socketFolder = QString());

    // A superuser connection to the cluster's maintenance database, for what a
    // test does behind the programs' back (refusing connections, ending sessions).
    static QSqlDatabase admin();
    // Runs one statement as superuser; fatal on failure.
    static void adminExec(const QString &sql);
    // Removes every table of the run's database.
    static void clearDatabase();
};
