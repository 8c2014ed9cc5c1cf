#include "SqliteText.h"

#include <cstdint>

namespace {

// The value bits of a lead byte from 0xC0 on, by its count of leading ones.
constexpr unsigned char leadBits[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

} // namespace

qsizetype SqliteText::toUtf16(const unsigned char *bytes, qsizetype size, char16_t *out)
{
    const unsigned char *in = bytes;
    const unsigned char *const end = bytes + size;
    char16_t *const start = out;
    while (in < end) {
        std::uint32_t c = *in++;
        if (c >= 0xC0) {
            // As many continuation bytes as follow, whatever the lead byte said.
            c = leadBits[c - 0xC0];
            while (in < end && (*in & 0xC0) == 0x80)
                c = (c << 6) + (0x3F & *in++);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            *out++ = char16_t(c);
        } else {
            // Bit for bit as SQLite writes it, which for values past U+10FFFF
            // (only from sequences of five or six bytes) is not a true pair.
            const std::uint32_t high = (((c >> 10) & 0x3F) + (((c - 0x10000) >> 10) & 0xC0))
                | ((0xD8 + (((c - 0x10000) >> 18) & 0x03)) << 8);
            const std::uint32_t low = (c & 0xFF) | ((0xDC + ((c >> 8) & 0x03)) << 8);
            *out++ = char16_t(high);
            *out++ = char16_t(low);
        }
    }
    return out - start;
}

QString SqliteText::toString(const unsigned char *bytes, qsizetype size)
{
    // Most stored texts are plain ASCII, where both readings are Latin-1's; the
    // check has no early exit so that it runs many bytes at a time.
    unsigned char high = 0;
    for (qsizetype i = 0; i < size; ++i)
        high |= bytes[i];
    if (high < 0x80)
        return QString::fromLatin1(reinterpret_cast<const char *>(bytes), size);
    QString text(size, Qt::Uninitialized);
    const qsizetype length = toUtf16(bytes, size, reinterpret_cast<char16_t *>(text.data()));
    text.truncate(length);
    return text;
}
