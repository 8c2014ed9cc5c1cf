#pragma once

#include <QString>

class QSqlDatabase;

// The suite's text comparison: the whole text, every character literal, letters
// without regard to case across all of Unicode (é = É, ñ = Ñ). Registered on every
// SQLite connection under the name below; the file's indexes are built with it.
class TextCollation
{
public:
    static const char *name(); // "tikora_nocase"
    static bool registerOn(const QSqlDatabase &db);
    static int compare(QStringView a, QStringView b);
};
