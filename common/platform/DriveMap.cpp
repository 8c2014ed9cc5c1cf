/*
 * Turns drive-letter paths into local ones, looking up the letter's folder in the settings at each
 * call.
 */
#include "DriveMap.h"

#include "SuiteSettings.h"

#include <QDir>
#include <QStandardPaths>

QString DriveMap::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tikora");
}

QString DriveMap::folderFor(QChar driveLetter)
{
    const auto settings = SuiteSettings::open();
    const QString key = QStringLiteral("drives/") + driveLetter.toUpper();
    const QString folder = settings->value(key).toString();
    if (folder.isEmpty())
        return defaultFolder();
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

QString DriveMap::resolve(const QString &logicalPath)
{
    QString rest = logicalPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For A:\data\x.mdb the letter is A and the rest becomes data/x.mdb, joined to the folder of
    // drives/A. A path such as data\x.mdb skips this and stays relative.
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).isLetter()) {
        const QChar letter = rest.at(0);
        rest = rest.mid(2);
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        return QDir::cleanPath(folderFor(letter) + QLatin1Char('/') + rest);
    }
    return rest;
}
