/*
 * Filters --quick out of the command line and lets that flag choose the table sizes the benchmarks
 * run at.
 */
#include "BenchOptions.h"

#include <cstring>

BenchOptions BenchOptions::take(int *argc, char **argv)
{
    BenchOptions options;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            options.quick = true;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    // The shortened list needs its own closing null: with program, --quick and x, kept ends at 2,
    // where x stood.
    argv[kept] = nullptr;
    return options;
}

QList<int> BenchOptions::employeeSizes() const
{
    return quick ? QList<int>{1000, 10000, 100000} : QList<int>{1000, 100000, 1000000};
}

QList<int> BenchOptions::registrationSizes() const
{
    return quick ? QList<int>{0, 10000, 100000} : QList<int>{0, 100000, 1000000};
}

int BenchOptions::serviceEmployees() const
{
    return 10000;
}

QList<int> BenchOptions::attendanceSizes() const
{
    return quick ? QList<int>{50000, 500000} : QList<int>{50000, 2000000};
}
