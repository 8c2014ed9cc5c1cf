#pragma once

#include <QString>

// Writes the administrator password setting that Administrador checks (group
// "admin", key "password", a stored password value) into the user's own file or
// the machine-wide one (/etc/xdg/Tikora/Tikora.conf). Only that one line of the
// file changes. A file that holds a password is the user's alone (mode 600), or
// root's and the group tikora's (640) for the machine-wide one.
class AdminPasswordSetting
{
public:
    enum class Scope { User, MachineWide };

    static QString key(); // admin/password
    enum class Result {
        Stored,
        Unchanged,         // nothing was written; the reason says why
        WrittenNotReadBack // the file was replaced, yet does not read back as written
    };
    // Stores a value made by HashPassword, with the reason when it did not. A
    // notice, when set, is for the user even on success.
    static Result store(const QString &storedValue, Scope scope, QString *problem,
                        QString *notice = nullptr);
    static QString fileName(Scope scope);
    // Why the user's own value would not count on this machine; empty when it would.
    static QString whyUserValueWouldNotCount();
};
