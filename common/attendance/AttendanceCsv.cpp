#include "AttendanceCsv.h"

#include "AttendanceColumns.h"
#include "platform/FileReplacement.h"

#include <QStringList>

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

QByteArray AttendanceCsv::toBytes(const QList<AttendanceRow> &rows, const QLocale &locale)
{
    // Where "," is the decimal separator, a spreadsheet takes ";" between fields.
    const QChar separator = locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';')
                                                                        : QLatin1Char(',');
    QString text = line(AttendanceColumns::titles(), separator);
    for (const AttendanceRow &row : rows)
        text += line(AttendanceColumns::cells(row), separator);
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
