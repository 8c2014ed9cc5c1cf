/*
 * Holds one row as typed cells and converts a cell to a QVariant only when value() reads it.
 * start() must come first, as it sets the key and the number of columns; the setters then fill the
 * cells. Text and blobs share one byte buffer, where each cell keeps its offset and size.
 */
#include "StoredRow.h"

#include "SqliteText.h"

QVariant StoredRow::value(int column) const
{
    // A column out of range reads like a null cell: a null QVariant of string type.
    if (column < 0 || column >= size())
        return QVariant(QMetaType::fromType<QString>());
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return cell.integer;
    case Kind::Real:
        return cell.real;
    case Kind::SqliteText:
        return SqliteText::toString(
            reinterpret_cast<const unsigned char *>(m_bytes.data() + cell.offset), cell.size);
    case Kind::Blob:
        return QByteArray(m_bytes.data() + cell.offset, cell.size);
    case Kind::Value:
        return m_values[size_t(column)];
    }
    return QVariant(QMetaType::fromType<QString>());
}

void StoredRow::setValue(int column, const QVariant &value)
{
    if (column < 0 || column >= size())
        return;
    // Grown on the first setValue() of a row, so rows without such values never need it.
    if (m_values.size() < m_cells.size())
        m_values.resize(m_cells.size());
    m_values[size_t(column)] = value;
    m_cells[size_t(column)].kind = Kind::Value;
}

void StoredRow::start(qint64 rowKey, int columns)
{
    key = rowKey;
    m_cells.assign(size_t(columns), Cell());
    m_bytes.clear();
    m_values.clear();
}

void StoredRow::clear()
{
    start(-1, 0);
}

// Like the other typed setters, this does not check the column, which must be below start()'s
// count.
void StoredRow::setNull(int column)
{
    m_cells[size_t(column)].kind = Kind::Null;
}

void StoredRow::setInteger(int column, qint64 value)
{
    Cell &cell = m_cells[size_t(column)];
    cell.kind = Kind::Integer;
    cell.integer = value;
}

void StoredRow::setReal(int column, double value)
{
    Cell &cell = m_cells[size_t(column)];
    cell.kind = Kind::Real;
    cell.real = value;
}

void StoredRow::setSqliteText(int column, const char *utf8, qsizetype size)
{
    setBytes(column, Kind::SqliteText, utf8, size);
}

void StoredRow::setBlob(int column, const char *bytes, qsizetype size)
{
    setBytes(column, Kind::Blob, bytes, size);
}

void StoredRow::setBytes(int column, Kind kind, const char *bytes, qsizetype size)
{
    Cell &cell = m_cells[size_t(column)];
    cell.kind = kind;
    // An offset stays right when the buffer moves as it grows. After start(), a text of 3 bytes
    // gets offset 0 and the next blob offset 3.
    cell.offset = qsizetype(m_bytes.size());
    cell.size = size;
    if (size > 0)
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}
