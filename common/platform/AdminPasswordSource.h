#pragma once

#include <QString>

// Which administrator password counts: group "admin", key "password", a stored
// password value. When the machine-wide settings hold one, that one alone counts
// and no user can put another in its place with a file of their own; only on a
// machine without one does the user's own value count. Administrador checks what
// this finds and tikora-db set-admin-password obeys it, so the rule is written once.
class AdminPasswordSource
{
public:
    enum class Origin {
        Nowhere,
        MachineWide,
        User,
        // The machine-wide file exists but this user may not read it: whether it
        // holds a password is unknown, so no user's own value may count either.
        MachineWideUnreadable,
    };

    struct Setting
    {
        Origin origin = Origin::Nowhere;
        QString value;    // the stored value that counts; empty unless found
        QString fileName; // where it was found, or where it was looked for
    };

    static QString group();
    static QString key();
    static Setting current();
    static QString machineWideFileName();
    static QString userFileName();
};
