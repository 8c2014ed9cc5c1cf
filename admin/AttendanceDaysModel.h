#pragma once

#include "attendance/AttendanceRow.h"

#include <QAbstractTableModel>
#include <QList>

// The report's days as the table shows them: the columns and cells of the CSV,
// long titles on two lines.
// A model over the rows, not an item per cell, so that a month of a large staff
// opens at once.
class AttendanceDaysModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit AttendanceDaysModel(QObject *parent = nullptr);

    void setRows(QList<AttendanceRow> rows);
    const QList<AttendanceRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AttendanceRow> m_rows;
    QStringList m_titles;
};
