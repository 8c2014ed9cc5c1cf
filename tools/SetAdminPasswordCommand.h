/*
 * Asks for a new administrator password and stores its hash.
 */
#pragma once

#include "ToolOutput.h"

#include <QStringList>

class SetAdminPasswordCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
