/*
 * Fits a period's days into whatever rectangle it is given. scheduledMinutes turns two stored
 * times into a length, which the caller hands to draw to be set against each day's worked minutes.
 * draw fixes the scale first, as bars, grid and schedule line all share it, then paints from back
 * to front and ends with the legend. Margins and labels are sized from the painter's font.
 */
#include "AttendanceChart.h"

#include "ScheduleTime.h"
#include "WorkingWeek.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor workedColour(0x4a, 0x7e, 0xbb);
const QColor lateColour(0xd9, 0x53, 0x4f);
const QColor scheduleColour(0x33, 0x33, 0x33);

QString hourLabel(qint64 minutes)
{
    return QStringLiteral("%1 h").arg(minutes / 60);
}

} // namespace

std::optional<qint64> AttendanceChart::scheduledMinutes(const QString &startTime, const QString &endTime)
{
    const auto start = ScheduleTime::read(startTime);
    const auto end = ScheduleTime::read(endTime);
    if (!start || !end)
        return std::nullopt;
    // An end earlier than the start belongs to the next day: 22:00 to 06:00 gives -57600 seconds,
    // a day more makes 28800, and the result is 480 minutes. Equal times give 0.
    qint64 seconds = start->secsTo(*end);
    if (seconds < 0)
        seconds += 24 * 3600;
    return seconds / 60;
}

void AttendanceChart::draw(QPainter &painter, const QRectF &area, const QList<AttendanceRow> &days,
                           std::optional<qint64> scheduledMinutes)
{
    // Pointers into the caller's list, good for this call. A row left out takes no slot, so the
    // others close up.
    QList<const AttendanceRow *> dated;
    for (const AttendanceRow &row : days) {
        if (row.date.isValid())
            dated << &row;
    }

    painter.save();
    // Measured for the painter's own device, because a printer's resolution is not the screen's.
    const QFontMetricsF metrics(painter.font(), painter.device());
    // The line height is the unit of the layout: of the 3.5 lines taken from the height, half a
    // line lies above the plot, where the top hour's label reaches, and three lie below.
    const qreal line = metrics.height();
    const qreal axisWidth = metrics.horizontalAdvance(QStringLiteral("00 h")) + line * 0.5;
    // Below the plot: the day labels, then the legend.
    const QRectF plot(area.left() + axisWidth, area.top() + line * 0.5, area.width() - axisWidth,
                      area.height() - line * 3.5);

    // Starts from the schedule, so that its line stays inside the plot even when no day comes up
    // to it.
    qint64 top = scheduledMinutes.value_or(0);
    for (const AttendanceRow *row : std::as_const(dated))
        top = std::max(top, row->workedMinutes.value_or(0));
    // Whole hours on the scale, and room above the tallest bar for its line.
    const qint64 topHours = std::max<qint64>(1, (top + 59) / 60 + 1);
    // With 510 minutes at the top, (510 + 59) / 60 is 9 and one more makes 10 hours, so a minute
    // is the height over 600.
    const qreal perMinute = plot.height() / qreal(topHours * 60);
    // Integer division: up to 11 hours there is a line for each, and 13 hours give one every 2.
    const qint64 stepHours = std::max<qint64>(1, topHours / 6);

    QPen gridPen(QColor(0xcc, 0xcc, 0xcc));
    // Width zero is Qt's cosmetic pen, one pixel wide at any scale.
    gridPen.setWidthF(0);
    for (qint64 h = 0; h <= topHours; h += stepHours) {
        const qreal y = plot.bottom() - h * 60 * perMinute;
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(scheduleColour);
        painter.drawText(QRectF(area.left(), y - line / 2, axisWidth - line * 0.25, line),
                         Qt::AlignRight | Qt::AlignVCenter, hourLabel(h * 60));
    }

    const int count = int(dated.size());
    // With no dated row there is nothing to divide the width by; the axes and legend are still
    // drawn.
    if (count > 0) {
        const qreal slot = plot.width() / count;
        const qreal barWidth = slot * 0.7;
        // A label every so many days, so that a long period does not run them together.
        const qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("Mié 30")) + line * 0.3;
        // Labels 50 wide over slots of 20 give ceil(2.5), a label on every third day.
        const int labelEvery = std::max(1, int(std::ceil(labelWidth / slot)));
        for (int i = 0; i < count; ++i) {
            const AttendanceRow &row = *dated.at(i);
            const bool late = row.lateMinutes > 0;
            const qreal x = plot.left() + i * slot + (slot - barWidth) / 2;
            // A day whose hours are unknown gets no bar, but keeps its slot and its label.
            const qint64 worked = row.workedMinutes.value_or(0);
            if (worked > 0) {
                const qreal height = worked * perMinute;
                painter.fillRect(QRectF(x, plot.bottom() - height, barWidth, height),
                                 late ? lateColour : workedColour);
            }
            if (i % labelEvery == 0) {
                const QString label = WorkingWeek::dayName(row.date.dayOfWeek()).left(3)
                    + QLatin1Char(' ') + QString::number(row.date.day());
                painter.setPen(scheduleColour);
                // Wider than the slot by a label on each side, so that the text stays centred
                // under its bar without being cut.
                painter.drawText(QRectF(plot.left() + i * slot - labelWidth, plot.bottom(),
                                        slot + 2 * labelWidth, line),
                                 Qt::AlignHCenter | Qt::AlignTop, label);
            }
        }
    }

    // Drawn after the bars, so that it shows across them.
    if (scheduledMinutes) {
        QPen schedulePen(scheduleColour);
        schedulePen.setStyle(Qt::DashLine);
        schedulePen.setWidthF(std::max<qreal>(1, line / 10));
        painter.setPen(schedulePen);
        const qreal y = plot.bottom() - *scheduledMinutes * perMinute;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(scheduleColour);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // The legend, so that a printed page explains itself.
    qreal x = plot.left();
    const qreal y = plot.bottom() + line * 1.6;
    const qreal box = line * 0.7;
    // x is shared by reference: each entry moves it past its own text, and the next begins there.
    const auto entry = [&](const QColor &colour, const QString &text, bool dashed) {
        if (dashed) {
            QPen pen(colour);
            pen.setStyle(Qt::DashLine);
            pen.setWidthF(std::max<qreal>(1, line / 10));
            painter.setPen(pen);
            painter.drawLine(QPointF(x, y + line / 2), QPointF(x + box * 2, y + line / 2));
            x += box * 2.4;
        } else {
            painter.fillRect(QRectF(x, y + (line - box) / 2, box, box), colour);
            x += box * 1.4;
        }
        painter.setPen(scheduleColour);
        // Text drawn at a point stands on its baseline, hence the ascent.
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text) + line;
    };
    entry(workedColour, QStringLiteral("Horas trabajadas"), false);
    entry(lateColour, QStringLiteral("Día con retardo"), false);
    if (scheduledMinutes)
        entry(scheduleColour, QStringLiteral("Horas del horario"), true);
    painter.restore();
}
