#pragma once

#include "store/StoreError.h"

#include <QString>

#include <optional>

class Store;

// An employee's sign-in password replaced: the two typed texts checked, then the
// tbDatos record found by its control number as a find finds it (letter case
// ignored, the first in the table's order, which is the one the time clock's
// sign-in checks) and its stored value replaced by a fresh salted hash, in one
// transaction. Only that field is written; nothing else of the record changes.
class EmployeePassword
{
public:
    enum class Outcome {
        Changed,
        Empty,          // refused; nothing was written
        Mismatch,       // refused; nothing was written
        NoSuchEmployee, // nothing was written
        Failed,         // the store refused or could not be reached; nothing was written
    };

    struct Result
    {
        Outcome outcome = Outcome::Changed;
        StoreError error; // when Failed
        // One Spanish sentence for a window.
        QString message(const QString &numCon) const;
    };

    // Empty or Mismatch when the two texts may not be stored; Changed when they may.
    static Outcome check(const QString &password, const QString &confirmation);

    // False when no record has the number; nothing when the find could not run.
    static std::optional<bool> exists(Store *store, const QString &numCon, StoreError *error);

    static Result change(Store *store, const QString &numCon, const QString &password,
                         const QString &confirmation);
};
