#pragma once

#include "ClockRegistration.h"

#include <QString>

// A registration in the clock's journal: for which server it was made, and,
// when that server refused it, why.
struct JournalEntry
{
    qint64 order = 0; // the journal's order, oldest first
    QString server;   // the address it is for, without any password
    ClockRegistration registration;
    QString refusal; // empty while it waits

    bool isRefused() const { return !refusal.isEmpty(); }
};
