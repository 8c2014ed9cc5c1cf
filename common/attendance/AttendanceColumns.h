#pragma once

#include "AttendanceRow.h"

#include <QString>
#include <QStringList>

// The report's columns as the payroll spreadsheet and the printed pages both show
// them: their titles, and one row's cells in the same order.
namespace AttendanceColumns {
QStringList titles();
// Fecha as yyyy-MM-dd, Día by its Spanish name, times as HH:mm, hours as H:mm;
// a registration that could not be read keeps its texts as they were stored.
QStringList cells(const AttendanceRow &row);
// A span of minutes as H:mm.
QString hours(qint64 minutes);
} // namespace AttendanceColumns
