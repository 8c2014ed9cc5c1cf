#include "TextCollation.h"

#include "SqliteText.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>

namespace {

// Short texts, as control numbers and names are, convert on the stack.
using Utf16Buffer = QVarLengthArray<char16_t, 256>;

QStringView toUtf16(const unsigned char *bytes, int size, Utf16Buffer &buffer)
{
    buffer.resize(size);
    return QStringView(buffer.data(), SqliteText::toUtf16(bytes, size, buffer.data()));
}

int collate(void *, int sizeA, const void *a, int sizeB, const void *b)
{
    return TextCollation::compareStored(static_cast<const unsigned char *>(a), sizeA,
                                        static_cast<const unsigned char *>(b), sizeB);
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

int TextCollation::compareStored(const unsigned char *a, int sizeA, const unsigned char *b, int sizeB)
{
    // Control numbers are mostly plain ASCII, where folding the case is lowering
    // A to Z, and the order is that of the lowered bytes.
    const int common = std::min(sizeA, sizeB);
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char ca = a[i];
        const unsigned char cb = b[i];
        if ((ca | cb) >= 0x80)
            break;
        const int la = ca >= 'A' && ca <= 'Z' ? ca + ('a' - 'A') : ca;
        const int lb = cb >= 'A' && cb <= 'Z' ? cb + ('a' - 'A') : cb;
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (i == common && (i == sizeA || i == sizeB))
        return sizeA == sizeB ? 0 : (sizeA < sizeB ? -1 : 1);
    // The rest, from the first character that is not ASCII, compares as UTF-16:
    // the ASCII prefix is equal on both sides, and one byte is one code unit there.
    a += i;
    b += i;
    sizeA -= i;
    sizeB -= i;
    Utf16Buffer bufferA;
    Utf16Buffer bufferB;
    return compare(toUtf16(a, sizeA, bufferA), toUtf16(b, sizeB, bufferB));
}

bool TextCollation::registerOn(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    return registerOn(*static_cast<sqlite3 *const *>(handle.data()));
}

bool TextCollation::registerOn(sqlite3 *connection)
{
    if (!connection)
        return false;
    // Asked for in UTF-8, the file's own encoding, SQLite hands the texts over as
    // they lie in its pages; asked for in UTF-16, it allocated and converted both
    // texts of every comparison, which was most of the cost of a find.
    return sqlite3_create_collation_v2(connection, name(), SQLITE_UTF8, nullptr, &collate, nullptr)
        == SQLITE_OK;
}
