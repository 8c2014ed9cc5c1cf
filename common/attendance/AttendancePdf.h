#pragma once

#include "AttendanceReport.h"
#include "AttendanceRequest.h"

#include <QString>

class QPagedPaintDevice;

// The report for print or mail: A4 pages with the period, each employee's days, totals
// and chart, and "Página N de M". Painting text needs a QGuiApplication (its font
// database); QT_QPA_PLATFORM=offscreen gives one with no display, minimal none.
class AttendancePdf
{
public:
    // The whole file or none: false with the reason, in Spanish, naming the file.
    static bool write(const AttendanceReport &report, const AttendanceRequest &request,
                      const QString &path, QString *problem);
    // The same pages on a device of the caller's, a printer for one, in landscape on
    // the paper chosen for it. False with the reason in Spanish.
    static bool paint(QPagedPaintDevice &device, const AttendanceReport &report,
                      const AttendanceRequest &request, QString *problem);
};
