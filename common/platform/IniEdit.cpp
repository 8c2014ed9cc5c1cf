#include "IniEdit.h"

#include <QList>

namespace {

// One line as it stands in the file: [start, end) without its line end, then the
// line end itself up to next.
struct Line
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

QList<Line> splitLines(const QByteArray &text)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < text.size()) {
            if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
                next += 2;
            else
                ++next;
        }
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

// The file's own line end, so that an added line matches its neighbours.
QByteArray lineEndOf(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return QByteArrayLiteral("\n");
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? QByteArrayLiteral("\r\n")
                                                              : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

qsizetype firstNonBlank(const QByteArray &text, const Line &line)
{
    qsizetype i = line.start;
    while (i < line.end && isBlank(text[i]))
        ++i;
    return i;
}

// One entry as the reader sees it: it ends at a ';' outside quotes (the rest of
// the line is a note) or at the end of the line, and its first '=' outside quotes
// parts key from value. A quote left open or a backslash at the line end runs on
// into the next lines, which then belong to the entry and go with it.
struct Entry
{
    qsizetype equals = -1;  // offset of the '=', or -1 when the entry has none
    qsizetype end = 0;      // offset in the text
    qsizetype lastLine = 0; // index of the line the entry ends on
};

Entry entryAt(const QByteArray &text, const QList<Line> &lines, qsizetype first, qsizetype from)
{
    Entry entry;
    bool inQuotes = false;
    qsizetype index = first;
    qsizetype i = from;
    for (;;) {
        const Line &line = lines[index];
        bool runsOn = false;
        while (i < line.end) {
            const char c = text[i];
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '\\') {
                if (i + 1 >= line.end) {
                    runsOn = true;
                    break;
                }
                ++i;
            } else if (c == '=' && !inQuotes && entry.equals == -1) {
                entry.equals = i;
            } else if (c == ';' && !inQuotes) {
                entry.end = i;
                entry.lastLine = index;
                return entry;
            }
            ++i;
        }
        if ((inQuotes || runsOn) && index + 1 < lines.size()) {
            ++index;
            i = lines[index].start;
            continue;
        }
        entry.end = line.end;
        entry.lastLine = index;
        return entry;
    }
}

} // namespace

QByteArray IniEdit::quotedValue(const QString &value)
{
    QByteArray quoted("\"");
    const QByteArray utf8 = value.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '@':
            // A leading '@' marks a typed value for the reader (@ByteArray, @Variant).
            quoted += i == 0 ? "@@" : "@";
            break;
        default:
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

QByteArray IniEdit::withValue(const QByteArray &text, const QString &group, const QString &key,
                              const QString &value)
{
    const QByteArray groupName = group.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray newLine = keyName + '=' + quotedValue(value);
    const QList<Line> lines = splitLines(text);

    bool inGroup = false;
    qsizetype keyStart = -1; // where the last of the group's key lines starts
    qsizetype keyEnd = -1;
    qsizetype groupLastLine = -1; // the last line of the group that is not blank
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const Line &line = lines[index];
        const qsizetype begin = firstNonBlank(text, line);
        if (begin == line.end)
            continue;
        const char first = text[begin];
        if (first == '[') {
            const qsizetype close = text.indexOf(']', begin);
            inGroup = close != -1 && close < line.end
                && text.mid(begin + 1, close - begin - 1).trimmed() == groupName;
            if (inGroup)
                groupLastLine = index;
            continue;
        }
        if (first == ';') {
            if (inGroup)
                groupLastLine = index;
            continue;
        }
        // Entries of other groups are read whole too: a value running on into the
        // next lines may hold what looks like a group or our key.
        const Entry entry = entryAt(text, lines, index, begin);
        if (inGroup) {
            if (entry.equals != -1 && text.mid(begin, entry.equals - begin).trimmed() == keyName) {
                keyStart = begin;
                keyEnd = entry.end;
            }
            groupLastLine = entry.lastLine;
        }
        index = entry.lastLine;
    }

    QByteArray edited = text;
    if (keyStart != -1) {
        // Blanks before a note or the line end are the line's, not the value's.
        while (keyEnd > keyStart && isBlank(text[keyEnd - 1]))
            --keyEnd;
        return edited.replace(keyStart, keyEnd - keyStart, newLine);
    }

    const QByteArray lineEnd = lineEndOf(text);
    if (groupLastLine != -1) {
        const Line &after = lines[groupLastLine];
        QByteArray inserted = newLine + lineEnd;
        if (after.next == after.end) // the file's last line, with no line end of its own
            inserted.prepend(lineEnd);
        return edited.insert(after.next, inserted);
    }

    if (!edited.isEmpty()) {
        if (!edited.endsWith('\n') && !edited.endsWith('\r'))
            edited += lineEnd;
        // One blank line between groups, as the reader's own files have.
        const QList<Line> all = splitLines(edited);
        if (firstNonBlank(edited, all.last()) != all.last().end)
            edited += lineEnd;
    }
    return edited + '[' + groupName + ']' + lineEnd + newLine + lineEnd;
}
