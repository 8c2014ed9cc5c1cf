#pragma once

#include <QString>

// What the administrator's windows pass to one another: the control number last
// chosen in the lookup window, as typed, for the record window. Empty at start;
// it keeps the last choice until the program ends.
class DatosCompartidos
{
public:
    static QString strNumControl;
};
