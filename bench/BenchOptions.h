#pragma once

#include <QList>

// What a benchmark program takes besides Google Benchmark's own flags:
// --quick for smaller sizes. Taken out of argv before the library reads it.
class BenchOptions
{
public:
    static BenchOptions take(int *argc, char **argv);

    bool quick = false;

    // Sizes of the employee table for the finds, of the entry table for the
    // registrations, and of the employee table behind the two lookup services.
    QList<int> employeeSizes() const;
    QList<int> registrationSizes() const;
    int serviceEmployees() const;
    // Sizes of the registration tables, entries and exits together, behind the
    // attendance report: the smallest holds little more than the report's month.
    QList<int> attendanceSizes() const;
};
