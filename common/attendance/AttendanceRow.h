#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One line of the report: an employee's day, a registration whose number is no
// employee's, or a registration whose date cannot be read.
struct AttendanceRow
{
    QString controlNumber;
    QString name;
    QDate date;      // invalid for a registration whose date cannot be read
    QDateTime entry; // in the report's time zone; invalid when there is none
    QDateTime exit;
    // The texts of a registration that cannot be read, shown as they were stored.
    QString rawDate;
    QString rawEntry;
    QString rawExit;
    std::optional<qint64> workedMinutes;
    qint64 lateMinutes = 0;
    qint64 earlyMinutes = 0;
    qint64 extraMinutes = 0;
    QStringList remarks;
    // A day of one of the report's employees, to which a forgotten registration may be added.
    bool employeeDay = false;
};
