#pragma once

#include <QString>

// One change as the audit log records it; the store adds the moment, the user,
// the host and the program.
struct AuditEntry
{
    QString action;
    QString numCon = {};
    QString field = {};
    QString oldText = {};
    QString newText = {};
};
