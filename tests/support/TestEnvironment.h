#pragma once

#include "TestFolders.h"

#include <QApplication>
#include <QTest>

// The test folders of TestFolders, and the UI's test seams turned on: message
// boxes recorded and answered, files to save in named by the test, ending at once
// recorded.
class TestEnvironment : public TestFolders
{
public:
    static void installSeams();
    static int endAtOnceCalls();
    static void resetEndAtOnceCalls();
};

#define TIKORA_TEST_MAIN(TestClass) \
    TIKORA_TEST_MAIN_WITH(QApplication, TestClass, TestEnvironment::installSeams())
