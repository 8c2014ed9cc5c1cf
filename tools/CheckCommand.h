/*
 * Offers the check command as one static call that returns the exit status.
 */
#pragma once

#include "ToolOutput.h"

#include <QStringList>

class CheckCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
