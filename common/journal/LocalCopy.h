#pragma once

#include "LocalEmployee.h"

#include "store/StoreError.h"

#include <QDate>
#include <QString>

#include <optional>

class ClockFile;
class Store;

// The employees as the server last gave them, kept in the clock's file for
// signing in while the server is away, and the registrations the server had of
// the day it was refreshed on, for the one-a-day rule. Kept per server address:
// a clock pointed at another server knows nobody until its first refresh there.
class LocalCopy
{
public:
    explicit LocalCopy(ClockFile *file);

    // Replaces what is kept for the server with what it holds now, in one
    // transaction of the clock's file: a failure keeps the copy as it was.
    bool refresh(Store &server, const QDate &today, StoreError *error);

    // The employee of that control number, compared as the finds compare it;
    // none for a number the copy does not hold, and none with the error set when
    // the file could not be read.
    std::optional<LocalEmployee> find(const QString &server, const QString &numCon, StoreError *error) const;
    qint64 employeeCount(const QString &server, StoreError *error) const;

    // The comparison key of a control number.
    static QString key(const QString &numCon);

private:
    ClockFile *m_file;
};
