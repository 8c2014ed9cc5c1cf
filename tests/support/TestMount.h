#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A tmpfs of the test's own at a folder, which the test can make read-only and
// writable again as an administrator would remount a disk, or fill up; unmounted
// at the end. A small size makes a disk that fills quickly.
class TestMount
{
public:
    explicit TestMount(const QString &folder, const QByteArray &size = "16m")
        : m_folder(QFile::encodeName(folder))
        , m_options("mode=0755,size=" + size)
    {
        m_mounted = ::geteuid() == 0
            && ::mount("tikora-test", m_folder.constData(), "tmpfs", 0, m_options.constData()) == 0;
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
                       MS_REMOUNT | (readOnly ? MS_RDONLY : 0), m_options.constData())
            == 0;
    }

    // Fills the disk with a file of its own until only about `room` bytes are
    // free; false when it cannot.
    bool fill(qint64 room = 0)
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/relleno"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        struct statvfs info;
        if (::statvfs(m_folder.constData(), &info) != 0)
            return false;
        qint64 left = qint64(info.f_bavail) * qint64(info.f_frsize) - room;
        const QByteArray block(4096, 'x');
        while (left > 0 && filler.write(block.constData(), qMin<qint64>(left, block.size())) > 0) {
            left -= block.size();
            if (!filler.flush())
                break;
        }
        return true;
    }
    // Gives back the room fill() took.
    void empty() { QFile::remove(QFile::decodeName(m_folder) + QStringLiteral("/relleno")); }

private:
    QByteArray m_folder;
    QByteArray m_options;
    bool m_mounted = false;
};
