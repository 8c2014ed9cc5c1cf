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

    // A new database at path for the attendance report: a thousand employees who
    // work Monday to Friday from 8 to 5, and an entry and an exit of each of them
    // on every working day up to attendanceLastDay() and as far back as count
    // registrations (entries and exits together, a multiple of 2000) take.
    static void createAttendance(const QString &path, int count);
    static constexpr int attendanceEmployees = 1000;
    // The report's period, a month of 22 working days, which every file holds whole,
    // and the report's today, after it.
    static QDate attendanceFrom();
    static QDate attendanceTo();
    static QDate attendanceToday();
    static QDate attendanceLastDay();

    // Removes the file and its companions; refuses, and ends the program, for a
    // path outside the benchmark's own temporary folder.
    static void removeFiles(const QString &path);
    // True when the path is in that folder, or in a folder within it, once every
    // link is followed; false before the benchmark isolated itself.
    static bool mayRemove(const QString &path);
};
