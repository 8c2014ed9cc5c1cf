#include "AdminPasswordSetting.h"

#include "platform/SuiteSettings.h"

QString AdminPasswordSetting::key()
{
    return QStringLiteral("admin/password");
}

QString AdminPasswordSetting::fileName()
{
    return SuiteSettings::open()->fileName();
}

bool AdminPasswordSetting::store(const QString &storedValue, QString *problem)
{
    const auto settings = SuiteSettings::open();
    if (!settings->isWritable()) {
        *problem = QStringLiteral("no se puede escribir en %1").arg(settings->fileName());
        return false;
    }
    settings->setValue(key(), storedValue);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *problem = QStringLiteral("no se pudo guardar %1").arg(settings->fileName());
        return false;
    }
    return true;
}
