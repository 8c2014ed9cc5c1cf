#include "KioskSettings.h"

#include "platform/SuiteSettings.h"

#include <QVariant>

#include <cmath>

namespace {
// A value with a comma reads as a list; joined, it is refused as any other text.
QString setting(const char *key)
{
    const QVariant value = SuiteSettings::open()->value(QString::fromLatin1(key));
    return value.isValid() ? value.toStringList().join(QLatin1Char(',')).trimmed() : QString();
}
} // namespace

bool KioskSettings::kiosk()
{
    const QString value = setting("reloj/kiosco");
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

double KioskSettings::idleSeconds()
{
    const QString value = setting("reloj/inactividad");
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds >= 0 ? seconds : defaultIdleSeconds;
}
