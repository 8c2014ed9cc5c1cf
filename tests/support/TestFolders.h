#pragma once

#include "TestBackend.h"

#include <QCoreApplication>
#include <QTest>

// Points XDG_CONFIG_HOME, XDG_CONFIG_DIRS and XDG_DATA_HOME at a fresh temporary
// folder, so that a test never sees the user's or the machine's settings or
// database. "-backend postgres" on the command line runs the test on the
// PostgreSQL test cluster.
class TestFolders
{
public:
    static void isolate(); // before the application object exists
    static QString root(); // the temporary folder; empty before isolate()
    static QString configHome();
    static QString dataHome();
    static QString systemConfigDir(); // where the machine-wide Tikora/Tikora.conf goes
};

// A test's main: isolated folders, the backend the command line chose, an
// application of the given class, then whatever the test's layer sets up on it.
#define TIKORA_TEST_MAIN_WITH(Application, TestClass, setUpApplication) \
    int main(int argc, char **argv) \
    { \
        TestFolders::isolate(); \
        TestBackend::takeArguments(argc, argv); \
        Application app(argc, argv); \
        setUpApplication; \
        TestBackend::setUp(); \
        int result = 0; \
        { \
            TestClass test; \
            QTEST_SET_MAIN_SOURCE_PATH \
            result = QTest::qExec(&test, argc, argv); \
        } \
        TestBackend::tearDown(); \
        return result; \
    }

// For a test of the core: no widget application, and none of the UI's seams.
#define TIKORA_TEST_MAIN_GUILESS(TestClass) \
    TIKORA_TEST_MAIN_WITH(QCoreApplication, TestClass, (void)0)
