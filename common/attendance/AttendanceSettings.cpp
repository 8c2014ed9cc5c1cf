#include "AttendanceSettings.h"

#include "platform/SuiteSettings.h"

#include <QVariant>

int AttendanceSettings::tolerance()
{
    const QVariant value = SuiteSettings::open()->value(QStringLiteral("asistencia/tolerancia"));
    if (!value.isValid())
        return defaultTolerance;
    // A value with a comma reads as a list; joined, it is refused as any other text.
    bool ok = false;
    const int minutes = value.toStringList().join(QLatin1Char(',')).trimmed().toInt(&ok);
    return ok && minutes >= 0 ? minutes : defaultTolerance;
}
