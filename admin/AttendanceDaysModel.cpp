#include "AttendanceDaysModel.h"

#include "attendance/AttendanceColumns.h"

#include <QBrush>
#include <QColor>

#include <cstdlib>

namespace {
// Numbers read down the column when they stand to the right.
bool isNumberColumn(int column)
{
    return column >= 6 && column <= 9;
}

// A long title on two lines, broken at the space nearest its middle: the columns
// of minutes are then as narrow as their numbers, and the remarks stay in sight.
QString onTwoLines(const QString &title)
{
    if (title.size() <= 12)
        return title;
    qsizetype best = -1;
    for (qsizetype i = title.indexOf(QLatin1Char(' ')); i >= 0;
         i = title.indexOf(QLatin1Char(' '), i + 1)) {
        if (best < 0 || std::abs(title.size() / 2 - i) < std::abs(title.size() / 2 - best))
            best = i;
    }
    if (best < 0)
        return title;
    QString wrapped = title;
    wrapped[best] = QLatin1Char('\n');
    return wrapped;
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
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return onTwoLines(m_titles.value(section));
    case Qt::ToolTipRole:
        return m_titles.value(section);
    default:
        return QVariant();
    }
}
