#pragma once

#include <QString>

// Who and where, as the operating system knows them: what the audit log records
// of each change. Never from an environment variable, which anyone can set.
class SystemIdentity
{
public:
    static QString userName(); // of the effective user; its number when it has no name
    static QString hostName();
};
