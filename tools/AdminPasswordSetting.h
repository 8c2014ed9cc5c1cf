#pragma once

#include <QString>

// The administrator password setting that Administrador checks: group "admin",
// key "password" of the suite's settings file, holding a stored password value.
// The user's own file comes first; the machine-wide file
// (/etc/xdg/Tikora/Tikora.conf) serves every user who has none.
class AdminPasswordSetting
{
public:
    enum class Scope { User, MachineWide };

    static QString key(); // admin/password
    // Stores a value made by HashPassword; false with the reason when the file
    // could not be written.
    static bool store(const QString &storedValue, Scope scope, QString *problem);
    static QString fileName(Scope scope);
};
