#pragma once

#include "AttendanceProgress.h"
#include "AttendanceRequest.h"

#include <QString>

class Store;

// What a report is made of, read from the employee database: the employees of
// tbDatos, and the entries and exits of the request's period, with those of the day
// after it for night shifts and the rows stored before their day was, which only
// the engine can read. The rest of the request (today, the tolerance, the zone and
// the formats) is the caller's.
class AttendanceSource
{
public:
    // Fills the request's employees and registrations for request->from to
    // request->to. With an employee's control number, matched as a find matches it
    // (letters without regard to case), only that employee and his registrations.
    // False with the reason in Spanish: the store failed, or no employee has the number.
    // The progress hears of every batch of registrations read, their total unknown;
    // when it answers false the read stops, and false comes back with the request
    // emptied and the problem saying it was cancelled.
    static bool read(Store &store, const QString &employee, AttendanceRequest *request,
                     QString *problem, const AttendanceProgress &progress = {});

    // Registrations read between two calls of the progress.
    static constexpr qint64 progressStep = 256;
};
