#include "Registry.h"

#include "SuiteSettings.h"

#include <QSettings>

namespace {
const QString localMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

QString withoutTerminatingNul(QString text)
{
    if (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}
} // namespace

QString Registry::settingsKey(const QString &keyPath, const QString &valueName)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("registry/") + localMachine + QLatin1Char('/') + path + QLatin1Char('/') + valueName;
}

std::optional<QString> Registry::localMachineValue(const QString &keyPath, const QString &valueName)
{
#ifdef Q_OS_WIN
    // QSettings would create a missing key on writing only; reading leaves the
    // registry as it is.
    const QSettings key(localMachine + QLatin1Char('\\') + keyPath, QSettings::NativeFormat);
    if (!key.contains(valueName))
        return std::nullopt;
    return withoutTerminatingNul(key.value(valueName).toString());
#else
    const auto settings = SuiteSettings::open();
    const QString key = settingsKey(keyPath, valueName);
    if (!settings->contains(key))
        return std::nullopt;
    const QVariant value = settings->value(key);
    // An unquoted value with a comma comes back from an INI file as a list.
    if (value.metaType().id() == QMetaType::QStringList)
        return withoutTerminatingNul(value.toStringList().join(QLatin1Char(',')));
    return withoutTerminatingNul(value.toString());
#endif
}
