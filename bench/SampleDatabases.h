#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Store;

// Employee databases of a given size, the same on every run: one seed, one
// generator, rows inserted in one transaction through a plain connection.
class SampleDatabases
{
public:
    static constexpr unsigned seed = 20261222;

    // Some of the stored employees, picked at random, to look up: the n-th
    // name belongs to the n-th control number, which is also its NúmeroControl.
    struct Employees
    {
        QStringList numCons;
        QStringList names;
    };

    // A new database at path with count employees in tbDatos, their control
    // numbers in random order. Removes any earlier file of that name first;
    // refuses, as removeFiles does, a path outside the temporary folder.
    static Employees createEmployees(const QString &path, int count, int sampleSize = 1024);

    // The same employees stored through the store, in one transaction: on a
    // server, where no file stands for the database.
    static Employees fillEmployees(Store &store, int count, int sampleSize = 1024);

    // A new database at path with count entries in tbRegistroEntradas, for a
    // thousand employees over as many days as it takes.
    static void createRegistrations(const QString &path, int count);
    // Control number and date of the n-th entry after the stored ones, so that a
    // registration never repeats one.
    static QString registrationNumCon(qint64 n);
    static QString registrationDate(qint64 n);
    static QString registrationDay(qint64 n); // the same date as the unique index holds it

    // Removes the file and its -wal and -shm; ends the process, touching
    // nothing, for a path outside the benchmark's own temporary folder.
    static void removeFiles(const QString &path);
    // True for a path whose folder lies in TestFolders::root() and that is no link.
    static bool isInsideOwnFolder(const QString &path);
};
