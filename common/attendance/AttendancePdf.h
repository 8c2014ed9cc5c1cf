#pragma once

#include "AttendanceReport.h"
#include "AttendanceRequest.h"

#include <QString>

// The report for print or mail: A4 pages with the period, each employee's days, totals
// and chart, and "Página N de M". Painting text needs a QGuiApplication (its font
// database); under QT_QPA_PLATFORM=offscreen or minimal it needs no display.
class AttendancePdf
{
public:
    // The whole file or none: false with the reason, in Spanish, naming the file.
    static bool write(const AttendanceReport &report, const AttendanceRequest &request,
                      const QString &path, QString *problem);
};
