#pragma once

#include <QString>

// The administrator password setting: group "admin", key "password", holding a
// stored password value (never the password). When the machine-wide settings hold
// one, that one alone counts and no user can put another in its place with a file
// of their own; only on a machine without one does the user's own value count.
// Administrador's gate reads it and tikora-db set-admin-password writes it, both
// through this class, so the rule and the file's modes are written once.
class AdminPasswordSetting
{
public:
    static QString group();
    static QString key();

    enum class Origin {
        Nowhere,
        MachineWide,
        User,
        // The machine-wide file exists but this user may not read it: whether it
        // holds a password is unknown, so no user's own value may count either.
        MachineWideUnreadable,
    };

    struct Found
    {
        Origin origin = Origin::Nowhere;
        QString value;    // the stored value that counts; empty unless found
        QString fileName; // where it was found, or where it was looked for
    };

    // The value that counts, with where it was found.
    static Found current();
    // Whether a value has the form of a stored password value at all.
    static bool isStoredValue(const QString &value);
    // Why a password typed at the gate cannot be checked against what was found;
    // empty when it can. Not knowing, or having nothing to compare with, is no
    // wrong password.
    static QString whyNothingToCompareWith(const Found &found);
    // Shown instead of a verdict when there is nothing usable to compare with.
    static QString notSetMessage();
    // The same when the machine-wide file holds a value that is none of ours: only
    // root can mend it there.
    static QString machineWideNotSetMessage(const QString &fileName);
    // Shown instead of a verdict when the machine-wide file cannot be read.
    static QString unreadableMessage(const QString &fileName);

    // Where a value is stored: the user's own file, or the machine-wide one
    // (/etc/xdg/Tikora/Tikora.conf). Only that one line of the file changes. A file
    // that holds a password is the user's alone (mode 600), or root's and the group
    // tikora's (640) for the machine-wide one.
    enum class Scope { User, MachineWide };
    enum class Result {
        Stored,
        Unchanged,         // nothing was written; the reason says why
        WrittenNotReadBack // the file was replaced, yet does not read back as written
    };
    // Stores a value made by HashPassword, with the reason when it did not. A
    // notice, when set, is for the user even on success.
    static Result store(const QString &storedValue, Scope scope, QString *problem, QString *notice = nullptr);
    static QString fileName(Scope scope);
    // Why the user's own value would not count on this machine; empty when it would.
    static QString whyUserValueWouldNotCount();
};
