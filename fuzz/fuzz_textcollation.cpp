// Stored text both ways it is read: our reading of a file's UTF-8 is SQLite's own,
// code unit for code unit, and the comparison on the UTF-8 orders any two texts as
// the comparison of SQLite's UTF-16 did, which is the order of the files' indexes.
#include "FuzzInput.h"
#include "SqliteReading.h"
#include "store/SqliteText.h"
#include "store/TextCollation.h"

namespace {

SqliteReading sqliteReading;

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
    FUZZ_CHECK(sign(TextCollation::compareStored(data(a), int(a.size()), data(b), int(b.size()))) == expected,
               hex);
    FUZZ_CHECK(sign(TextCollation::compareStored(data(b), int(b.size()), data(a), int(a.size()))) == -expected,
               hex);
    return 0;
}
