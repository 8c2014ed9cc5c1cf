#pragma once

#include "TestFolders.h"

#include <QApplication>
#include <QTest>

// The test folders of TestFolders, and the UI's test seams turned on: message
// boxes recorded and answered, ending at once recorded.
class TestEnvironment : public TestFolders
{
public:
    static void installSeams();
    static int endAtOnceCalls();
    static void resetEndAtOnceCalls();
};

#define TIKORA_TEST_MAIN(TestClass) \
    int main(int argc, char **argv) \
    { \
        TestEnvironment::isolate(); \
        TestBackend::takeArguments(argc, argv); \
        QApplication app(argc, argv); \
        TestEnvironment::installSeams(); \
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
