/*
 * Switches the UI to its test modes and counts the calls to end at once in a counter that lasts
 * until it is reset.
 */
#include "TestEnvironment.h"

#include "ui/EndAtOnce.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileChoice.h"

namespace {
int s_endAtOnceCalls = 0;
}

void TestEnvironment::installSeams()
{
    MessageBox::setTestMode(true);
    SaveFileChoice::setTestMode(true);
    EndAtOnce::setHandler([] { ++s_endAtOnceCalls; });
}

int TestEnvironment::endAtOnceCalls()
{
    return s_endAtOnceCalls;
}

void TestEnvironment::resetEndAtOnceCalls()
{
    s_endAtOnceCalls = 0;
}
