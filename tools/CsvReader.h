#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CsvRecord
{
    int line = 0; // where the record starts, counting from 1
    QStringList fields;
};

struct CsvProblem
{
    int line = 0;
    QString reason;
};

// Comma-separated values as RFC 4180 has them, in UTF-8: records end with CRLF or
// LF; a field that holds a comma, a quote or a line break is enclosed in double
// quotes, and a quote inside it is doubled. Blanks are part of a field. A byte
// order mark at the start is skipped, and so are empty lines.
class CsvReader
{
public:
    static std::optional<QList<CsvRecord>> read(const QByteArray &bytes, CsvProblem *problem);
};
