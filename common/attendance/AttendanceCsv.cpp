#include "AttendanceCsv.h"

#include "AttendanceColumns.h"
#include "platform/FileReplacement.h"

#include <QStringList>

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

// Straight onto the text: a long report made a list and a string for every line.
void appendLine(QString &text, const QStringList &fields, QChar separator)
{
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

// The mode a new file of the user gets, as a spreadsheet's own save would give it.
uint exportMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~uint(mask);
}

} // namespace

QByteArray AttendanceCsv::toBytes(const QList<AttendanceRow> &rows, const QLocale &locale)
{
    // Where "," is the decimal separator, a spreadsheet takes ";" between fields.
    const QChar separator = locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';')
                                                                        : QLatin1Char(',');
    QString text;
    appendLine(text, AttendanceColumns::titles(), separator);
    for (const AttendanceRow &row : rows)
        appendLine(text, AttendanceColumns::cells(row), separator);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool AttendanceCsv::write(const QString &fileName, const QList<AttendanceRow> &rows,
                          const QLocale &locale, QString *problem)
{
    FileReplacement file(fileName);
    FileReplacement::Access access;
    access.mode = exportMode();
    QString reason;
    if (!file.write(toBytes(rows, locale), access, &reason) || !file.commit(&reason)) {
        *problem = QStringLiteral("No se pudo guardar el reporte en %1: %2").arg(fileName, reason);
        return false;
    }
    return true;
}
