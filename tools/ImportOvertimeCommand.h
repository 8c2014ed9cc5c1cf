#pragma once

#include "ToolOutput.h"

#include <QStringList>

// import-overtime FILE.csv: every row of the file, checked first, then stored in
// one transaction; a bad row stops the import before anything is written.
class ImportOvertimeCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
