#include "SuiteSettings.h"

std::unique_ptr<QSettings> SuiteSettings::open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Tikora"), QStringLiteral("Tikora"));
}
