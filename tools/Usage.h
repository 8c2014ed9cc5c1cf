#pragma once

#include "ToolOutput.h"

#include <QString>

class Usage
{
public:
    static QString text();
    // Says what is wrong with the command line, then how to call the tool.
    static int wrongUse(ToolOutput &io, const QString &problem);
};
