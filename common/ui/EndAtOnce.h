#pragma once

#include <functional>

// Ends the program on the spot: no window runs its closing steps and no record
// view writes anything back. Tests install a handler instead, and then the call
// returns, so callers must not rely on it not returning.
class EndAtOnce
{
public:
    static void endProgram();
    static void setHandler(std::function<void()> handler); // empty restores the real ending

private:
    static std::function<void()> s_handler;
};
