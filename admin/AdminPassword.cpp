#include "AdminPassword.h"

#include "platform/SuiteSettings.h"

QString AdminPassword::group()
{
    return QStringLiteral("admin");
}

QString AdminPassword::key()
{
    return QStringLiteral("password");
}

QString AdminPassword::storedValue()
{
    const auto settings = SuiteSettings::open();
    settings->beginGroup(group());
    return settings->value(key()).toString();
}

bool AdminPassword::isStoredValue(const QString &value)
{
    return value.startsWith(QLatin1String("$argon2id$"));
}

QString AdminPassword::notSetMessage()
{
    return QStringLiteral(
        "La contraseña del Administrador no se ha establecido.\n\n"
        "Para establecerla, ejecute en una terminal:\n"
        "    tikora-db set-admin-password\n\n"
        "La orden pide la contraseña dos veces y guarda solo un valor derivado de ella "
        "(nunca la contraseña) en el archivo de configuración Tikora.conf.");
}
