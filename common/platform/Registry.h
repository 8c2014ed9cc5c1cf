#pragma once

#include <QString>

#include <optional>

// Read-only access to values of HKEY_LOCAL_MACHINE. A Windows build reads the real
// registry. Elsewhere there is no registry, so the values a program asks for are
// kept in the suite's settings file, group "registry", one key per value named
// after its registry path with '/' between the parts:
//
//   [registry]
//   HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared%20Tools\MSINFO\PATH=/usr/bin/hardinfo
//
// (QSettings writes '/' inside a group as '\' and a space as %20; it reads a plain
// space too. A value holding a comma is best written in double quotes.)
class Registry
{
public:
    // The text of value valueName of the key keyPath (parts separated by '\'),
    // without a terminating NUL; nothing when the key or the value is missing.
    static std::optional<QString> localMachineValue(const QString &keyPath, const QString &valueName);

    // Where a value lives in the suite's settings file on a platform without a
    // registry, as a QSettings key ("registry/HKEY_LOCAL_MACHINE/...").
    static QString settingsKey(const QString &keyPath, const QString &valueName);
};
