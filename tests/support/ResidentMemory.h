#pragma once

#include <QFile>
#include <QtGlobal>

// This process's resident memory as the kernel counts it (/proc/self/status).
namespace ResidentMemory {

// Why resident memory says nothing of what the code keeps, or nullptr: under
// AddressSanitizer freed memory stays resident in its quarantine, some hundreds
// of mebibytes, and every allocation carries its shadow.
inline const char *unmeasurableReason()
{
#if defined(__SANITIZE_ADDRESS__)
    return "AddressSanitizer keeps freed memory resident; the bound is measured in the plain build";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "AddressSanitizer keeps freed memory resident; the bound is measured in the plain build";
#endif
#endif
    return nullptr;
}

inline qint64 statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

inline qint64 currentKiB()
{
    return statusKiB("VmRSS:");
}

inline qint64 peakKiB()
{
    return statusKiB("VmHWM:");
}

// Starts the peak afresh at the present size; false where the kernel cannot.
inline bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace ResidentMemory
