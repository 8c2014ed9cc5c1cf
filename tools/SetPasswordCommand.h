#pragma once

#include "ToolOutput.h"

#include <QStringList>

// An employee's sign-in password, for the one who forgot it; the number is found
// as a find finds it, and the password is asked for, never given on the command line.
class SetPasswordCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
