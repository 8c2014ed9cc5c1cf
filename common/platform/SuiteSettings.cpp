#include "SuiteSettings.h"

std::unique_ptr<QSettings> SuiteSettings::open()
{
#ifdef Q_OS_UNIX
    // On Unix the native format is INI text in Tikora.conf, with the XDG fallbacks
    // (/etc/xdg/Tikora/Tikora.conf); QSettings::IniFormat would name the file .ini.
    const QSettings::Format format = QSettings::NativeFormat;
#else
    const QSettings::Format format = QSettings::IniFormat;
#endif
    return std::make_unique<QSettings>(format, QSettings::UserScope, QStringLiteral("Tikora"),
                                       QStringLiteral("Tikora"));
}
