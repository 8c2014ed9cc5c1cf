#pragma once

#include <QString>

// The administrator password setting that Administrador checks: group "admin",
// key "password" of the suite's settings file, holding a stored password value.
class AdminPasswordSetting
{
public:
    static QString key(); // admin/password
    // Stores a value made by HashPassword; false with the reason when the file
    // could not be written.
    static bool store(const QString &storedValue, QString *problem);
    static QString fileName();
};
