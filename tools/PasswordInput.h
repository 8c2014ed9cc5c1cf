#pragma once

#include <QString>
#include <QTextStream>

#include <optional>

// Passwords come from standard input, never from the command line, where any user
// of the machine could read them in the process list.
class PasswordInput
{
public:
    static bool stdinIsTerminal();
    // One line typed at the terminal on standard input with echo off; the prompt
    // goes to standard error. Nothing at the end of input.
    static std::optional<QString> readHidden(const QString &prompt, QTextStream &err, QString *problem);
    // One line of standard input, without its line end.
    static std::optional<QString> readLine(QString *problem);
};
