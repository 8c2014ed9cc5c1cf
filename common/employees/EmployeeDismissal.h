#pragma once

#include "store/StoreError.h"

#include <QDate>
#include <QString>

class Store;
struct StoredRecord;

// An employee dismissed or taken back. A dismissal marks the tbDatos record a find
// of the number gives (letter case ignored, the first in the table's order, the
// one the sign-in checks) with the day it took effect, and nothing else: every
// record of his stays. Reactivation clears the mark. One transaction each.
class EmployeeDismissal
{
public:
    enum class Outcome {
        Changed,
        AlreadyDone,    // dismissed already, or active already; nothing was written
        NoSuchEmployee, // nothing was written
        Failed,         // the store refused or could not be reached; nothing was written
    };

    struct Result
    {
        Outcome outcome = Outcome::Changed;
        StoreError error; // when Failed
        // One Spanish sentence for a window or the tool.
        QString message(const QString &numCon, bool dismissing) const;
    };

    // The day the record's employee was dismissed; invalid for an active one.
    static QDate dismissedOn(const StoredRecord &record);
    // The same from the field's text, as a record view shows it.
    static QDate dismissedOn(const QString &storedText);

    static Result dismiss(Store *store, const QString &numCon, const QDate &day);
    static Result reinstate(Store *store, const QString &numCon);

private:
    static Result mark(Store *store, const QString &numCon, const QVariant &value);
};
