/*
 * Declares the init command, which creates the employee database.
 */
#pragma once

#include "ToolOutput.h"

#include <QStringList>

class InitCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
