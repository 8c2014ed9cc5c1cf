#pragma once

#include "platform/AdminPasswordSource.h"

#include <QString>

// The administrator password setting as the password gate sees it: group "admin",
// key "password", holding a stored password value (never the password). Which file
// it is read from is AdminPasswordSource's rule. The program only reads it;
// tikora-db set-admin-password writes it.
class AdminPassword
{
public:
    static QString group();
    static QString key();

    // The setting that counts, with where it was found.
    static AdminPasswordSource::Setting setting();
    // Whether a value has the form of a stored password value at all.
    static bool isStoredValue(const QString &value);
    // Shown instead of a verdict when there is nothing usable to compare with.
    static QString notSetMessage();
    // The same when the machine-wide file holds a value that is none of ours: only
    // root can mend it there.
    static QString machineWideNotSetMessage(const QString &fileName);
    // Shown instead of a verdict when the machine-wide file cannot be read.
    static QString unreadableMessage(const QString &fileName);
};
