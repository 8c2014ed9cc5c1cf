#pragma once

#include <QString>

// An employee's sums over the report's period.
struct AttendanceTotals
{
    QString controlNumber;
    QString name;
    int daysWorked = 0; // days with an entry or an exit
    qint64 workedMinutes = 0;
    int lateArrivals = 0;
    qint64 lateMinutes = 0;
    int absences = 0;
    int missingExits = 0;
    qint64 extraMinutes = 0;
};
