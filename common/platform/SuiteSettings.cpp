#include "SuiteSettings.h"

namespace {

QSettings::Format suiteFormat()
{
#ifdef Q_OS_UNIX
    // On Unix the native format is INI text in Tikora.conf, with the XDG fallbacks
    // (/etc/xdg/Tikora/Tikora.conf); QSettings::IniFormat would name the file .ini.
    return QSettings::NativeFormat;
#else
    return QSettings::IniFormat;
#endif
}

} // namespace

std::unique_ptr<QSettings> SuiteSettings::open()
{
    return std::make_unique<QSettings>(suiteFormat(), QSettings::UserScope,
                                       QStringLiteral("Tikora"), QStringLiteral("Tikora"));
}

std::unique_ptr<QSettings> SuiteSettings::openMachineWide()
{
    return std::make_unique<QSettings>(suiteFormat(), QSettings::SystemScope,
                                       QStringLiteral("Tikora"), QStringLiteral("Tikora"));
}
