#pragma once

#include "ToolOutput.h"

#include <QStringList>

// The audit log of a period, of every employee or of one, newest first, as CSV on
// standard output in the report's conventions.
class AuditCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
