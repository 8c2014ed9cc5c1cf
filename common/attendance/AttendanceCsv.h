#pragma once

#include "AttendanceRow.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

// The report as the payroll spreadsheet reads it: UTF-8 with a byte-order mark, so
// that accents show, and the separator a spreadsheet of the locale expects.
class AttendanceCsv
{
public:
    static QByteArray toBytes(const QList<AttendanceRow> &rows, const QLocale &locale);
    // The whole file or none: false with the reason, in Spanish, naming the file.
    static bool write(const QString &fileName, const QList<AttendanceRow> &rows,
                      const QLocale &locale, QString *problem);
};
