#pragma once

#include "attendance/AttendanceReport.h"
#include "attendance/AttendanceRequest.h"

#include <QWidget>

#include <optional>

// Every employee's chart of the report, one under the other, each with his number
// and name: the picture the PDF holds, painted by the same AttendanceChart. Only
// the charts in sight are painted, so a large staff scrolls freely.
class AttendanceChartsView : public QWidget
{
    Q_OBJECT

public:
    explicit AttendanceChartsView(QWidget *parent = nullptr);

    void setReport(const AttendanceReport &report, const AttendanceRequest &request);
    int chartCount() const { return int(m_charts.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where an employee's days lie in the report's rows, which are shared, not
    // copied: a year of a large staff is a lot of rows.
    struct Chart
    {
        QString title;
        qsizetype first = 0;
        qsizetype count = 0;
        std::optional<qint64> scheduledMinutes;
    };
    int chartHeight() const;

    QList<AttendanceRow> m_rows;
    QList<Chart> m_charts;
};
