#pragma once

#include <QString>

// The programs name their files with drive letters ("A:\Tikora.mdb"). Each drive
// letter maps to a folder: key <letter> of group "drives" in the suite's settings,
// by default ~/.local/share/Tikora.
class DriveMap
{
public:
    // The local path a logical path such as "A:\Tikora.mdb" stands for. A path with
    // no drive letter is returned with its backslashes turned into slashes.
    static QString resolve(const QString &logicalPath);
    static QString folderFor(QChar driveLetter);
    static QString defaultFolder();
};
