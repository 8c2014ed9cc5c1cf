#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

// A tmpfs of the test's own at a folder, which the test can make read-only and
// writable again as an administrator would remount a disk; unmounted at the end.
class TestMount
{
public:
    explicit TestMount(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::geteuid() == 0
            && ::mount("tikora-test", m_folder.constData(), "tmpfs", 0, "mode=0755,size=16m") == 0;
    }
    ~TestMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TestMount(const TestMount &) = delete;
    TestMount &operator=(const TestMount &) = delete;

    bool mounted() const { return m_mounted; }
    bool setReadOnly(bool readOnly)
    {
        return ::mount(nullptr, m_folder.constData(), nullptr,
                       MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "mode=0755,size=16m")
            == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};
