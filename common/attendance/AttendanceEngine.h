#pragma once

#include "AttendanceReport.h"
#include "AttendanceRequest.h"

// Turns registrations and schedules into the report's rows: one per employee and
// day of the period, then one per registration that names no employee.
class AttendanceEngine
{
public:
    static AttendanceReport compute(const AttendanceRequest &request);
};
