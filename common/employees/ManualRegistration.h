#pragma once

#include "store/StoreError.h"

#include <QDate>
#include <QString>
#include <QTime>

class Store;

// A registration the employee forgot, entered by the administrator with a reason.
// It is stored as the clock would have stored it at that moment (the moment with
// its offset, its day, the date and time as this machine shows them), marked as
// entered by hand, and with one audit row, all in one transaction. The one-a-day
// rule is the clock's own: a day that already has a registration of the kind,
// the clock's or a hand's, keeps it and gets none. Nothing is ever changed.
class ManualRegistration
{
public:
    enum class Kind { Entry, Exit };

    enum class Outcome {
        Stored,
        EmptyReason,
        InvalidTime,    // no time, or one the day does not have in this zone
        FutureMoment,   // later than now
        AfterDismissal, // a day after the employee's dismissal
        Duplicate,      // the day has a registration of that kind already
        NoSuchEmployee,
        Failed, // the store refused or could not be reached
    };

    struct Result
    {
        Outcome outcome = Outcome::Stored;
        StoreError error;  // when Failed
        QDate dismissedOn; // when AfterDismissal
        // One Spanish sentence for a window or the tool.
        QString message(const QString &numCon) const;
    };

    static Result add(Store *store, const QString &numCon, const QDate &day, Kind kind,
                      const QTime &time, const QString &reason);
};
