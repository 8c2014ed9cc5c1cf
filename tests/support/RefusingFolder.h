#pragma once

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder, its name accented, that its owner may read but not write, holding an
// older file of the given name: where a report written whole or not at all must be
// refused and leave that file as it was, with nothing beside it. Root writes
// anywhere, so the write is made as the user nobody (EffectiveUser).
class RefusingFolder
{
public:
    explicit RefusingFolder(const QString &name)
        : m_parent(TestFolders::root() + QStringLiteral("/export-XXXXXX"))
        , m_name(name)
    {
        if (!m_parent.isValid()
            || !QFile::setPermissions(m_parent.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::ExeOther))
            return;
        m_folder = m_parent.path() + QStringLiteral("/sólo lectura");
        QFile old(filePath());
        m_valid = QDir().mkdir(m_folder) && old.open(QIODevice::WriteOnly) && old.write(oldContents()) > 0;
        old.close();
        m_valid = m_valid
            && QFile::setPermissions(
                      m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }

    bool isValid() const { return m_valid; }
    QString folder() const { return m_folder; }
    QString filePath() const { return m_folder + QLatin1Char('/') + m_name; }
    static QByteArray oldContents() { return QByteArrayLiteral("viejo"); }

    // The names the folder holds, hidden ones included.
    QStringList entries() const
    {
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QByteArray contents() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_parent;
    QString m_name;
    QString m_folder;
    bool m_valid = false;
};
