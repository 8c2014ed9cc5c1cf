#pragma once

#include "TestBackend.h"

#include <QApplication>
#include <QTest>

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a fresh temporary folder, so that a
// test never sees the user's settings or database, and turns on the test seams
// (message boxes recorded and answered, ending at once recorded). "-backend
// postgres" on the command line runs the test on the PostgreSQL test cluster.
class TestEnvironment
{
public:
    static void isolate();   // before the QApplication exists
    static void installSeams();
    static QString root();   // the temporary folder
    static QString configHome();
    static QString dataHome();
    static QString systemConfigDir(); // where the machine-wide Tikora/Tikora.conf goes
    static int endAtOnceCalls();
    static void resetEndAtOnceCalls();
};

#define TIKORA_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TestEnvironment::isolate();                                                                \
        TestBackend::takeArguments(argc, argv);                                                    \
        QApplication app(argc, argv);                                                              \
        TestEnvironment::installSeams();                                                           \
        TestBackend::setUp();                                                                      \
        int result = 0;                                                                            \
        {                                                                                          \
            TestClass test;                                                                        \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            result = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        TestBackend::tearDown();                                                                   \
        return result;                                                                             \
    }

// For a test of the core: no widget application, and none of the UI's seams.
#define TIKORA_TEST_MAIN_GUILESS(TestClass)                                                         \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TestEnvironment::isolate();                                                                \
        TestBackend::takeArguments(argc, argv);                                                    \
        QCoreApplication app(argc, argv);                                                          \
        TestBackend::setUp();                                                                      \
        int result = 0;                                                                            \
        {                                                                                          \
            TestClass test;                                                                        \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            result = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        TestBackend::tearDown();                                                                   \
        return result;                                                                             \
    }
