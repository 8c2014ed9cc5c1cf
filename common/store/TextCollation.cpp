#include "TextCollation.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace {

int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // SQLITE_UTF16 hands over native-endian UTF-16, lengths in bytes.
    const QStringView viewA(static_cast<const QChar *>(a), lengthA / 2);
    const QStringView viewB(static_cast<const QChar *>(b), lengthB / 2);
    return TextCollation::compare(viewA, viewB);
}

} // namespace

const char *TextCollation::name()
{
    return "tikora_nocase";
}

int TextCollation::compare(QStringView a, QStringView b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TextCollation::registerOn(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection)
        return false;
    return sqlite3_create_collation_v2(connection, name(), SQLITE_UTF16, nullptr, &collate, nullptr)
        == SQLITE_OK;
}
