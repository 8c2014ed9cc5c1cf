#pragma once

#include "AttendanceProgress.h"
#include "AttendanceReport.h"
#include "AttendanceRequest.h"

#include <optional>

// Turns registrations and schedules into the report's rows: one per employee and
// day of the period, then one per registration that names no employee.
class AttendanceEngine
{
public:
    static AttendanceReport compute(const AttendanceRequest &request);
    // The same, telling the progress of the employees' days done of all of them
    // (every progressStep days and at the end); nothing when it answers false.
    static std::optional<AttendanceReport> compute(const AttendanceRequest &request,
                                                   const AttendanceProgress &progress);

    static constexpr qint64 progressStep = 64;
};
