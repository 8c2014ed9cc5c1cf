#pragma once

#include <QApplication>
#include <QTest>

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a fresh temporary folder, so that a
// test never sees the user's settings or database, and turns on the test seams
// (message boxes recorded and answered, ending at once recorded).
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
        QApplication app(argc, argv);                                                              \
        TestEnvironment::installSeams();                                                           \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
