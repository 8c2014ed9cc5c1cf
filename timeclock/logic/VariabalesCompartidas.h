#pragma once

#include <QString>

// What the time clock's windows pass to one another: the signed-in employee's
// control number, as typed at sign-in, and the name the employee window shows.
// Both are empty at start and only a later sign-in replaces them.
class VariabalesCompartidas
{
public:
    static QString strNumControl;
    static QString strNombre;
};
