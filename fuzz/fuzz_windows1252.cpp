// Wire text both ways: every character is one byte, a character the code page
// holds comes back as itself, any other goes out as "?", and the system's codec
// and our own table agree on every input.
#include "FuzzInput.h"
#include "text/Windows1252.h"

#include <QSet>

namespace {

// The characters of 0x80..0x9F, as the code page defines them.
const QSet<char32_t> &highCharacters()
{
    static const QSet<char32_t> set = {
        0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
    };
    return set;
}

bool representable(char32_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || highCharacters().contains(c);
}

bool undefinedByte(uchar b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            out << (c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode()));
        }
    }
    return out;
}

void checkBytes(const QByteArray &bytes)
{
    const QString text = Windows1252::toText(bytes);
    FUZZ_CHECK(text == Windows1252::toTextByTable(bytes), QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(text.size() == bytes.size(), QString::fromLatin1(bytes.toHex()));
    QByteArray expected = bytes;
    for (char &b : expected) {
        if (undefinedByte(uchar(b)))
            b = Windows1252::unrepresentable;
    }
    FUZZ_CHECK(Windows1252::fromText(text) == expected, QString::fromLatin1(bytes.toHex()));
}

void checkText(const QString &text)
{
    const QByteArray bytes = Windows1252::fromText(text);
    const QString hex = QString::fromLatin1(text.toUtf8().toHex());
    FUZZ_CHECK(bytes == Windows1252::fromTextByTable(text), hex);
    const QList<char32_t> characters = codePoints(text);
    FUZZ_CHECK(bytes.size() == characters.size(), hex);
    bool allRepresentable = true;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters.at(i);
        if (representable(c)) {
            FUZZ_CHECK(Windows1252::toText(bytes.mid(i, 1)) == QString::fromUcs4(&c, 1), hex);
        } else {
            allRepresentable = false;
            FUZZ_CHECK(bytes.at(i) == Windows1252::unrepresentable, hex);
        }
    }
    if (allRepresentable)
        FUZZ_CHECK(Windows1252::toText(bytes) == text, hex);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    FuzzInput input(data, size);
    checkText(input.restAsUtf16());
    // The same bytes read as UTF-8, where most of the code page's own characters are.
    checkText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
