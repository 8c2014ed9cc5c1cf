#pragma once

#include <QString>

// What the time clock keeps of an employee for signing in while the server is
// away, as the server last gave it: no payroll, no address, no telephone.
struct LocalEmployee
{
    QString numCon;
    QString nombre;
    QString puesto;
    QString horaEntrada; // the schedule, in stored form
    QString horaSalida;
    QString deDia;
    QString aDia;
    QString foto;       // the photograph's number
    QString contrasena; // the stored password value, never a password
};
