#pragma once

#include "AttendanceEmployee.h"
#include "AttendanceRegistration.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QTimeZone>

// Everything a report is made of. The engine has no clock and no database: today,
// the zone and the formats of old rows come from the caller.
struct AttendanceRequest
{
    QList<AttendanceEmployee> employees;
    // The period's registrations, and for night shifts those of the day after it.
    QList<AttendanceRegistration> registrations;
    QDate from; // both included
    QDate to;
    QDate today; // days before it without a registration are absences
    int toleranceMinutes = 10;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    // The short date and long time formats that read a row stored without its moment.
    QLocale locale = QLocale::system();
};
