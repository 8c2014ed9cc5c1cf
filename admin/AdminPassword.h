#pragma once

#include <QString>

// The administrator password setting: group "admin", key "password" of the
// suite's settings file, holding a stored password value (never the password).
// The program only reads it; tikora-db set-admin-password writes it.
class AdminPassword
{
public:
    static QString group();
    static QString key();

    // The stored value, or an empty text when the setting is missing.
    static QString storedValue();
    // Whether a value has the form of a stored password value at all.
    static bool isStoredValue(const QString &value);
    // Shown instead of a verdict when there is nothing usable to compare with.
    static QString notSetMessage();
};
