#pragma once

#include <QString>

// Text stored in a SQLite file, read as UTF-16 exactly as SQLite itself would
// convert it (invalid and overlong sequences, surrogates, U+FFFE and U+FFFF all
// become U+FFFD, a stray continuation byte stands for itself), but without the
// allocation SQLite makes for every conversion. The index order of the suite's
// comparison was built on SQLite's conversion, so it must be this one, to the
// code unit.
class SqliteText
{
public:
    // Writes at most `size` code units to `out`; returns how many.
    static qsizetype toUtf16(const unsigned char *bytes, qsizetype size, char16_t *out);
    static QString toString(const unsigned char *bytes, qsizetype size);
};
