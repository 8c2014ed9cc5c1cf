#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits and group of a file, as stat gives them; -1 when it is not there.
inline int modeOf(const QString &path, gid_t *group = nullptr)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    if (group)
        *group = info.st_gid;
    return int(info.st_mode & 07777);
}
