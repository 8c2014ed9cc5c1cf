#include "Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace {

constexpr const char *codecName = "windows-1252";

// 0x80..0x9F are where the code page differs from Latin-1; a zero marks the
// five bytes that have no character.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000, //
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178, //
};

constexpr char16_t noCharacter = 0xFFFD;

bool isUndefinedByte(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F && highControls[byte - 0x80] == 0;
}

// The system codec passes the five undefined bytes through as the C1 controls
// of the same value; for us they are no character in either direction.
bool isUndefinedCodePoint(char32_t codePoint)
{
    return codePoint <= 0xFF && isUndefinedByte(uchar(codePoint));
}

char16_t tableCharacter(uchar byte)
{
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    const char16_t c = highControls[byte - 0x80];
    return c ? c : noCharacter;
}

char tableByte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (std::size_t i = 0; i < highControls.size(); ++i) {
        if (highControls[i] != 0 && highControls[i] == codePoint)
            return char(0x80 + i);
    }
    return Windows1252::unrepresentable;
}

// Calls f(codePoint) once per character; a lone surrogate is passed as 0xFFFD,
// which the code page cannot hold either.
template<typename F>
void forEachCodePoint(QStringView text, F &&f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (c.isSurrogate()) {
            f(char32_t(noCharacter));
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    forEachCodePoint(text, [&](char32_t) { ++count; });
    return count;
}

// The system codec drops some characters (zero-width ones, lone surrogates) and
// writes its own substitute 0x1A for others, so each character is checked:
// one character is always one byte, and a byte the codec had to make up is "?".
QByteArray encodeBySystem(QStringView text)
{
    QStringEncoder whole(codecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = whole.encode(text);
    if (bytes.size() == codePointCount(text)) {
        qsizetype at = 0;
        forEachCodePoint(text, [&](char32_t codePoint) {
            const bool madeUp = bytes[at] == '\x1A' && codePoint != 0x1A;
            if (madeUp || isUndefinedCodePoint(codePoint))
                bytes[at] = Windows1252::unrepresentable;
            ++at;
        });
        return bytes;
    }

    // Something was dropped: go character by character to keep the places.
    QByteArray out;
    out.reserve(text.size());
    QStringEncoder single(codecName, QStringConverter::Flag::Stateless);
    forEachCodePoint(text, [&](char32_t codePoint) {
        if (codePoint < 0x80) {
            out.append(char(codePoint));
            return;
        }
        if (isUndefinedCodePoint(codePoint) || codePoint == noCharacter) {
            out.append(Windows1252::unrepresentable);
            return;
        }
        const QString one = QString::fromUcs4(&codePoint, 1);
        const QByteArray b = single.encode(one);
        out.append(b.size() == 1 && b[0] != '\x1A' ? b[0] : Windows1252::unrepresentable);
    });
    return out;
}

QString decodeBySystem(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.size() != bytes.size())
        return Windows1252::toTextByTable(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isUndefinedByte(uchar(bytes[i])))
            text[i] = QChar(noCharacter);
    }
    return text;
}

// Where the code page is Latin-1 (all but 0x80..0x9F) the two are one and the
// same, and most texts never leave it; opening the system's codec for every
// request and answer cost more than the rest of the conversion.
bool isLatin1Part(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
    });
}

bool isLatin1Part(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return uchar(c) < 0x80 || uchar(c) >= 0xA0; });
}

} // namespace

bool Windows1252::hasSystemCodec()
{
    static const bool valid = QStringEncoder(codecName).isValid() && QStringDecoder(codecName).isValid();
    return valid;
}

QByteArray Windows1252::fromText(QStringView text)
{
    if (isLatin1Part(text))
        return text.toLatin1();
    return hasSystemCodec() ? encodeBySystem(text) : fromTextByTable(text);
}

QString Windows1252::toText(QByteArrayView bytes)
{
    if (isLatin1Part(bytes))
        return QString::fromLatin1(bytes);
    return hasSystemCodec() ? decodeBySystem(bytes) : toTextByTable(bytes);
}

QByteArray Windows1252::fromTextByTable(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t codePoint) { out.append(tableByte(codePoint)); });
    return out;
}

QString Windows1252::toTextByTable(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(tableCharacter(uchar(bytes[i])));
    return text;
}
