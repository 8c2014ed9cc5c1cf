#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class Store;

// One row of the audit log as it reads.
struct AuditRecord
{
    QString moment; // ISO 8601 with its offset, as stored
    QString user;
    QString host;
    QString program;
    QString action;
    QString numCon;
    QString field;
    QString oldText;
    QString newText;
};

// The audit log read back for a person: the rows of a period (both days included),
// of every employee or of one, whose number is matched as a find matches it,
// newest first; and the same as CSV in the report's conventions.
class AuditLog
{
public:
    static std::optional<QList<AuditRecord>> read(Store &store, const QDate &from, const QDate &to,
                                                  const QString &numCon, StoreError *error);
    static QStringList titles();
    static QStringList cells(const AuditRecord &record);
    static QByteArray toCsv(const QList<AuditRecord> &records, const QLocale &locale);
};
