#pragma once

#include "EffectiveUser.h"
#include "TestFolders.h"
#include "store/EmployeeDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

// Makes the test's database folder a shared one, setgid to EffectiveUser's
// shared group, with the file and what SQLite keeps beside it in that group,
// and opens the way to it for nobody; given back as it was at the end.
// setMainMode then plays the administrator who changes the file's mode.
class SharedDatabaseFolder
{
public:
    explicit SharedDatabaseFolder(int mainMode)
        : m_onTheWay{QFile::encodeName(TestFolders::root()), QFile::encodeName(TestFolders::dataHome())}
    {
        for (const QByteArray &way : m_onTheWay)
            check(::chmod(way.constData(), 0711));
        const QByteArray folder = QFile::encodeName(QFileInfo(EmployeeDatabase::path()).absolutePath());
        check(::chown(folder.constData(), uid_t(-1), group()));
        check(::chmod(folder.constData(), 02770));
        // As SQLite and the store leave them in a shared folder.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QByteArray name = QFile::encodeName(EmployeeDatabase::path() + suffix);
            if (QFile::exists(QFile::decodeName(name))) {
                check(::chown(name.constData(), uid_t(-1), group()));
                check(::chmod(name.constData(), 0660));
            }
        }
        setMainMode(mainMode);
    }
    ~SharedDatabaseFolder()
    {
        for (const QByteArray &way : m_onTheWay)
            ::chmod(way.constData(), 0700);
    }
    SharedDatabaseFolder(const SharedDatabaseFolder &) = delete;
    SharedDatabaseFolder &operator=(const SharedDatabaseFolder &) = delete;

    static gid_t group() { return EffectiveUser::sharedGroup(); }
    void setMainMode(int mode)
    {
        check(::chmod(QFile::encodeName(EmployeeDatabase::path()).constData(), mode_t(mode)));
    }

private:
    static void check(int result)
    {
        if (result != 0)
            qFatal("cannot set up the shared folder");
    }

    QList<QByteArray> m_onTheWay;
};
