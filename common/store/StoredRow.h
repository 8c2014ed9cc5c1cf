#pragma once

#include <QByteArray>
#include <QVariant>

#include <vector>

// One record as a find read it: its place in the table and its values by column,
// in the table's field order. A dialect copies the row as the database gave it
// (texts as their UTF-8 bytes); a value becomes the stored form that
// StoredRecord holds (see FieldConversion) only when it is read, so that a find
// whose caller reads one field converts one. Filled again in place, a row keeps
// its buffers, and a find after the first allocates nothing for them.
class StoredRow
{
public:
    qint64 key = -1;

    bool isValid() const { return key >= 0; }
    int size() const { return int(m_cells.size()); }
    // The value in its stored form; a null QString for none, or for a column the row lacks.
    QVariant value(int column) const;
    // Replaces a value with one already in stored form, as after a write.
    void setValue(int column, const QVariant &value);

    // Empties the row for a record of the given number of columns, keeping its buffers.
    void start(qint64 rowKey, int columns);
    // Leaves the row with no record: a find that matched none.
    void clear();
    void setNull(int column);
    void setInteger(int column, qint64 value);
    void setReal(int column, double value);
    // Bytes of a text as the SQLite file holds them, converted as SQLite would.
    void setSqliteText(int column, const char *utf8, qsizetype size);
    void setBlob(int column, const char *bytes, qsizetype size);

private:
    enum class Kind : quint8 { Null, Integer, Real, SqliteText, Blob, Value };
    struct Cell
    {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0; // of a text or blob in m_bytes
        qsizetype size = 0;
    };
    void setBytes(int column, Kind kind, const char *bytes, qsizetype size);

    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
    // The values given in stored form, by column; only for cells of kind Value.
    std::vector<QVariant> m_values;
};
