#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// Rows for a spreadsheet: UTF-8 with a byte-order mark, so that accents show, the
// separator a spreadsheet of the locale expects, RFC 4180 quoting and CR LF line
// ends. The report's CSV and the audit log's share it.
class CsvWriter
{
public:
    // ";" where "," is the locale's decimal separator, "," elsewhere.
    static QChar separator(const QLocale &locale);
    // One record, its fields quoted where they must be, ended in CR LF.
    static void appendLine(QString &text, const QStringList &fields, QChar separator);
    // The whole text as the file holds it: the byte-order mark, then UTF-8.
    static QByteArray encoded(const QString &text);
    static QByteArray toBytes(const QStringList &titles, const QList<QStringList> &rows,
                              const QLocale &locale);
    // The whole file or none, with the mode a new file of the user gets; false with the reason.
    static bool write(const QString &fileName, const QByteArray &bytes, QString *reason);
};
