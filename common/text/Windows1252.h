#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Wire text of the TCP link and the serial line: one Windows-1252 byte per
// character, nothing added. A character the code page cannot hold goes out as
// "?"; a received byte that stands for no character (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) comes in as U+FFFD. The system's codec does the work where it has one,
// a table of our own where it has none; both give the same bytes.
class Windows1252
{
public:
    static constexpr char unrepresentable = '?';

    static QByteArray fromText(QStringView text);
    static QString toText(QByteArrayView bytes);

    // Whether the system's codec is the one in use.
    static bool hasSystemCodec();

    // The table alone, as used when the system has no such codec.
    static QByteArray fromTextByTable(QStringView text);
    static QString toTextByTable(QByteArrayView bytes);
};
