#include "CsvWriter.h"

#include "platform/FileReplacement.h"

#include <sys/stat.h>

namespace {

QString quoted(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString escaped = text;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString line(const QStringList &fields, QChar separator)
{
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString &field : fields)
        cells << quoted(field, separator);
    // Records end in CR LF, as the CSV standard has them.
    return cells.join(separator) + QLatin1String("\r\n");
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

QByteArray CsvWriter::toBytes(const QStringList &titles, const QList<QStringList> &rows, const QLocale &locale)
{
    const QChar between = separator(locale);
    QString text = line(titles, between);
    for (const QStringList &row : rows)
        text += line(row, between);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool CsvWriter::write(const QString &fileName, const QByteArray &bytes, QString *reason)
{
    FileReplacement file(fileName);
    FileReplacement::Access access;
    access.mode = exportMode();
    return file.write(bytes, access, reason) && file.commit(reason);
}
