#pragma once

#include "AttendanceRow.h"
#include "AttendanceTotals.h"

#include <QList>

struct AttendanceReport
{
    QList<AttendanceRow> rows;
    QList<AttendanceTotals> totals; // one per employee, in the employees' order
};
