/*
 * Paints one chart per employee in bands of equal height, stacked down the widget. setReport cuts
 * the report's rows into one run per total and sets the height the whole stack needs; paintEvent
 * later works out from the exposed rectangle which bands to draw. Both count on chartHeight, so
 * that band i starts at i times that height.
 */
#include "AttendanceChartsView.h"

#include "attendance/AttendanceChart.h"
#include "store/TextCollation.h"

#include <QPaintEvent>
#include <QPainter>

AttendanceChartsView::AttendanceChartsView(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent draws no background of its own, so Qt has to fill it first.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void AttendanceChartsView::setReport(const AttendanceReport &report, const AttendanceRequest &request)
{
    m_charts.clear();
    m_rows = report.rows;
    // The employees' rows come first, in the totals' order, before those of numbers
    // that are nobody's.
    qsizetype next = 0;
    for (qsizetype i = 0; i < report.totals.size(); ++i) {
        const AttendanceTotals &totals = report.totals.at(i);
        Chart chart;
        chart.title = totals.name.isEmpty() ? totals.controlNumber
                                            : totals.controlNumber + QStringLiteral(" · ") + totals.name;
        chart.first = next;
        // Takes the run of rows that carry this employee's number. With totals 7, 8, 9 and rows 7,
        // 7, 9, the charts get first 0 count 2, first 2 count 0, and first 2 count 1. This needs
        // the rows in the totals' order, since next only moves forward.
        while (next < report.rows.size()
               && TextCollation::compare(report.rows.at(next).controlNumber, totals.controlNumber) == 0)
            ++next;
        chart.count = next - chart.first;
        // The totals are the request's employees, one each and in their order.
        if (i < request.employees.size()) {
            const AttendanceEmployee &employee = request.employees.at(i);
            chart.scheduledMinutes = AttendanceChart::scheduledMinutes(employee.startTime, employee.endTime);
        }
        m_charts << chart;
    }
    setMinimumHeight(int(m_charts.size()) * chartHeight());
    updateGeometry();
    update();
}

int AttendanceChartsView::chartHeight() const
{
    return fontMetrics().height() * 16;
}

QSize AttendanceChartsView::sizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 90, int(m_charts.size()) * chartHeight());
}

void AttendanceChartsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int height = chartHeight();
    const int line = fontMetrics().height();
    // With a height of 300, a strip exposed from 350 to 620 gives charts 1 to 2. Without charts,
    // last is -1 and the loop does not run.
    const int first = std::max(0, event->rect().top() / height);
    const int last = std::min(int(m_charts.size()) - 1, event->rect().bottom() / height);
    for (int i = first; i <= last; ++i) {
        const Chart &chart = m_charts.at(i);
        const QRect band(0, i * height, width(), height);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(band.adjusted(line, line / 2, -line, 0), Qt::AlignLeft | Qt::AlignTop,
                         chart.title);
        painter.setFont(font());
        // Two text lines stay free at the top for the title, which starts half a line down.
        const QRectF area = QRectF(band).adjusted(line, line * 2, -line, -line);
        AttendanceChart::draw(painter, area, m_rows.mid(chart.first, chart.count), chart.scheduledMinutes);
    }
}
