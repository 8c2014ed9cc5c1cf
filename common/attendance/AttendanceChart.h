#pragma once

#include "AttendanceRow.h"

#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

// One employee's period at a glance: a bar of hours worked per day against the
// hours of the schedule, late days in their own colour. Drawn with a painter alone,
// so that the PDF and a window show the same picture.
class AttendanceChart
{
public:
    // days: the employee's rows; those without a date are not drawn. scheduled:
    // the minutes of a scheduled day, nothing when the schedule cannot be used.
    static void draw(QPainter &painter, const QRectF &area, const QList<AttendanceRow> &days,
                     std::optional<qint64> scheduledMinutes);
    // The minutes from HoraEntrada to HoraSalida, round midnight for a night shift.
    static std::optional<qint64> scheduledMinutes(const QString &startTime, const QString &endTime);
};
