// Stored text both ways it is read: our reading of a file's UTF-8 is SQLite's own,
// code unit for code unit, and the comparison on the UTF-8 orders any two texts as
// the comparison of SQLite's UTF-16 did, which is the order of the files' indexes.
#include "FuzzInput.h"
#include "store/SqliteText.h"
#include "store/TextCollation.h"

#include <sqlite3.h>

namespace {

QString sqliteReading(const QByteArray &bytes)
{
    static sqlite3 *db = [] {
        sqlite3 *opened = nullptr;
        sqlite3_open(":memory:", &opened);
        return opened;
    }();
    static sqlite3_stmt *statement = [] {
        sqlite3_stmt *prepared = nullptr;
        sqlite3_prepare_v2(db, "SELECT ?1", -1, &prepared, nullptr);
        return prepared;
    }();
    sqlite3_bind_text(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, 0));
    const QString read(text, sqlite3_column_bytes16(statement, 0) / 2);
    sqlite3_reset(statement);
    return read;
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

const unsigned char *data(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size)
{
    FuzzInput in(input, size);
    const QByteArray a = in.bytes(64);
    const QByteArray b = in.rest();
    const QString hex = QString::fromLatin1(a.toHex() + ' ' + b.toHex());
    const QString readA = sqliteReading(a);
    const QString readB = sqliteReading(b);
    FUZZ_CHECK(SqliteText::toString(data(a), a.size()) == readA, hex);
    FUZZ_CHECK(SqliteText::toString(data(b), b.size()) == readB, hex);
    const int expected = sign(TextCollation::compare(readA, readB));
    FUZZ_CHECK(sign(TextCollation::compareStored(data(a), int(a.size()), data(b), int(b.size()))) == expected, hex);
    FUZZ_CHECK(sign(TextCollation::compareStored(data(b), int(b.size()), data(a), int(a.size()))) == -expected, hex);
    return 0;
}
