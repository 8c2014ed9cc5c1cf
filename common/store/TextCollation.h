#pragma once

#include <QString>

class QSqlDatabase;
struct sqlite3;

// The suite's text comparison: the whole text, every character literal, letters
// without regard to case across all of Unicode (é = É, ñ = Ñ). Registered on every
// SQLite connection under the name below; the file's indexes are built with it.
class TextCollation
{
public:
    static const char *name(); // "tikora_nocase"
    static bool registerOn(const QSqlDatabase &db);
    static bool registerOn(sqlite3 *connection);
    static int compare(QStringView a, QStringView b);
    // Two texts as stored in a SQLite file, in UTF-8; the same order as compare()
    // gives them once SQLite has turned them into UTF-16.
    static int compareStored(const unsigned char *a, int sizeA, const unsigned char *b, int sizeB);
};
