#include "CsvWriter.h"

#include "platform/FileReplacement.h"

#include <sys/stat.h>

namespace {

bool needsQuotes(const QString &text, QChar separator)
{
    for (const QChar c : text) {
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

// The mode a new file of the user gets, as a spreadsheet's own save would give it.
uint exportMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~uint(mask);
}

} // namespace

QChar CsvWriter::separator(const QLocale &locale)
{
    // Where "," is the decimal separator, a spreadsheet takes ";" between fields.
    return locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

void CsvWriter::appendLine(QString &text, const QStringList &fields, QChar separator)
{
    // Straight onto the text: a long report made a list and a string for every line.
    bool first = true;
    for (const QString &field : fields) {
        if (!first)
            text += separator;
        first = false;
        if (!needsQuotes(field, separator)) {
            text += field;
            continue;
        }
        QString escaped = field;
        escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
        text += QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    // Records end in CR LF, as the CSV standard has them.
    text += QLatin1String("\r\n");
}

QByteArray CsvWriter::encoded(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray CsvWriter::toBytes(const QStringList &titles, const QList<QStringList> &rows, const QLocale &locale)
{
    const QChar between = separator(locale);
    QString text;
    appendLine(text, titles, between);
    for (const QStringList &row : rows)
        appendLine(text, row, between);
    return encoded(text);
}

bool CsvWriter::write(const QString &fileName, const QByteArray &bytes, QString *reason)
{
    FileReplacement file(fileName);
    FileReplacement::Access access;
    access.mode = exportMode();
    return file.write(bytes, access, reason) && file.commit(reason);
}
