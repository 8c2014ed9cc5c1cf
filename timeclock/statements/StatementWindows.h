#pragma once

#include <QString>

class QWidget;

// The statement windows the employee window opens: payroll, benefits, overtime,
// bonus, sanctions and schedule. Each exists at most once in the program, and
// opening one that is open brings it to the front.
class StatementWindows
{
public:
    // By window name ("frmNomina", "frmPrestaciones", "frmHoras", "frmBonos",
    // "frmSanciones", "frmHorario"). Nothing for another name, or when the window
    // could not open its database (it has said so).
    static QWidget *open(const QString &windowName);
    // The open window of that name, shown or hidden, or nothing.
    static QWidget *find(const QString &windowName);
};
