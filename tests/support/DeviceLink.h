#pragma once

#include "TestFolders.h"

#include <QFile>
#include <QString>

// A fixed device name, as udev gives a serial adapter, that a test points at one
// pseudo-terminal and then another: unplugging the adapter and plugging it in again.
// Unplugged, the name is gone, as udev removes it: the number of a closed
// pseudo-terminal is soon given to another test's.
class DeviceLink
{
public:
    explicit DeviceLink(const QString &name = QStringLiteral("ttyTikora"))
        : m_path(TestFolders::root() + QLatin1Char('/') + name)
    {
        QFile::remove(m_path);
    }
    ~DeviceLink() { QFile::remove(m_path); }
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

    QString path() const { return m_path; }
    bool pointAt(const QString &device)
    {
        QFile::remove(m_path);
        return QFile::link(device, m_path);
    }
    void unplug() { QFile::remove(m_path); }

private:
    QString m_path;
};
