/*
 * Calls the installed handler if there is one, else leaves through std::_Exit, which runs no
 * destructors or atexit functions.
 */
#include "EndAtOnce.h"

#include <cstdlib>

std::function<void()> EndAtOnce::s_handler;

void EndAtOnce::endProgram()
{
    if (s_handler) {
        s_handler();
        return;
    }
    std::_Exit(0);
}

void EndAtOnce::setHandler(std::function<void()> handler)
{
    s_handler = std::move(handler);
}
