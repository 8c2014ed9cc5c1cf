#pragma once

#include "ToolOutput.h"

#include <QStringList>

// The registrations this time clock took while its server was away: what still
// waits and what the server refused; with --retry, sends what waits now.
class PendingCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
