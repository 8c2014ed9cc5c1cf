#pragma once

#include "ToolOutput.h"

#include <QStringList>

// tikora-db report --from YYYY-MM-DD --to YYYY-MM-DD [--employee NUMCON]
// [--format csv|pdf] [--output FILE]: the attendance report of a period, for a
// company that has it made every week by cron or over ssh, with no display. The
// CSV goes to standard output unless a file is named; a file is written whole or
// not at all.
class ReportCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
    // Whether the whole command line (command first) asks for a PDF, whose text
    // needs a painting application: fonts come only with one.
    static bool paints(const QStringList &arguments);
};
