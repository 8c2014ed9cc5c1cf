#pragma once

#include "ToolOutput.h"

#include <QStringList>

// dismiss and reinstate: an employee kept from clocking in from today, or taken
// back; the number is found as a find finds it, and every record stays.
class DismissCommand
{
public:
    static int run(const QStringList &arguments, bool dismissing, ToolOutput &io);
};
