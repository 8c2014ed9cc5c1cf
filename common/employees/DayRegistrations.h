#pragma once

#include <QDate>
#include <QString>

class Store;
struct StoreError;

// What is on record for one employee on one day: the time of the entry and of the
// exit as the employee window shows a time, each empty while none is stored. Rows
// are found as the store refuses a second one: by NumCon under the suite's
// comparison and by Día, so a row counts exactly when it would refuse a new press.
class DayRegistrations
{
public:
    QString entry;
    QString exit;

    // False only when the store could not be read; the error says why.
    static bool read(Store &store, const QString &numCon, const QDate &day, DayRegistrations *found,
                     StoreError *error);
};
