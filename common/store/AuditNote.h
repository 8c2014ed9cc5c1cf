#pragma once

#include "AuditEntry.h"

#include <QString>

// An audit row for something that is no write to the database, such as the
// administrator password's file or the gate's lock-out: written to the employee
// database when it can be opened now, in a transaction of its own.
class AuditNote
{
public:
    // False when the database could not be opened or refused the row, with why.
    static bool append(const AuditEntry &entry, QString *problem);
};
