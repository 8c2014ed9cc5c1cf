/*
 * Declares the demo command, which adds demo employees and draws new passwords.
 */
#pragma once

#include "ToolOutput.h"

#include <QStringList>

class DemoCommand
{
public:
    static int run(const QStringList &arguments, ToolOutput &io);
};
