#pragma once

#include <QByteArray>
#include <QString>

// Changes one key of a settings file's INI text and nothing else: every other
// line, note, key and line end stays byte for byte. Writing the file back through
// QSettings would drop every note and rewrite every key in its own form.
//
// Group and key are plain names (letters, digits, '_', '-', '.'), which need no
// escaping in either form.
class IniEdit
{
public:
    // The text with group/key set to value: the key's line replaced where the group
    // already has it (the last one, which is the one the reader takes), otherwise
    // the key added after the last line of its group, otherwise the group added at
    // the end. A note after the old value (";" outside quotes) is kept.
    static QByteArray withValue(const QByteArray &text, const QString &group, const QString &key,
                                const QString &value);
    // A string value in the form the INI reader gives back unchanged: quoted, so
    // that ',' ';' '=' and blanks at either end stay part of it.
    static QByteArray quotedValue(const QString &value);
};
