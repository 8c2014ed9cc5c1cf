#include "AttendanceDaysModel.h"

#include "attendance/AttendanceColumns.h"

#include <QBrush>
#include <QColor>

namespace {
// Numbers read down the column when they stand to the right.
bool isNumberColumn(int column)
{
    return column >= 6 && column <= 9;
}
} // namespace

AttendanceDaysModel::AttendanceDaysModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(AttendanceColumns::titles())
{
}

void AttendanceDaysModel::setRows(QList<AttendanceRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AttendanceDaysModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AttendanceDaysModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant AttendanceDaysModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const AttendanceRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return AttendanceColumns::cells(row).value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter | (isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        // Lateness in the chart's red, so that the table and the picture agree.
        if (index.column() == 7 && row.lateMinutes > 0)
            return QBrush(QColor(0xb0, 0x2a, 0x26));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant AttendanceDaysModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return section + 1;
}
