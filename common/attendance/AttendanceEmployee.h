#pragma once

#include <QDate>
#include <QString>

// An employee as tbDatos holds him: the schedule's fields are the stored texts, so
// that the engine itself can tell a schedule it cannot use.
struct AttendanceEmployee
{
    QString controlNumber;
    QString name;
    QString startTime;    // HoraEntrada
    QString endTime;      // HoraSalida
    QString firstDay;     // De(día)
    QString lastDay;      // A(día)
    QDate dismissed = {}; // Baja: no absence is counted after it; invalid while employed
};
