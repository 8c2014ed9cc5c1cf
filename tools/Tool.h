#pragma once

#include "ToolOutput.h"

#include <QStringList>

// Picks the command named by the first argument and runs it.
class Tool
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
