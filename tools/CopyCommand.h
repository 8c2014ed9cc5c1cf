#pragma once

#include "ToolOutput.h"

#include <QStringList>

// tikora-db copy FROM TO: copies every record of the five tables, in each table's
// order, from one database to another, each a file path or a postgresql://
// address; for the day a company moves from one machine to several (or back).
// The target must be empty: a file that does not exist yet, or a database with
// no tables or only empty ones. All of it is copied, or nothing.
class CopyCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
