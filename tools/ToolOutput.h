#pragma once

#include <QTextStream>

// Where a command writes: results on standard output, problems on standard error.
struct ToolOutput
{
    QTextStream &out;
    QTextStream &err;
    bool errIsTerminal = false; // where a long command shows how far it is
};

// Exit codes of tikora-db.
enum ToolExit : int {
    ExitOk = 0,
    ExitFailed = 1,   // the command ran and did not succeed
    ExitWrongUse = 2, // the command line was wrong; nothing was done
};
