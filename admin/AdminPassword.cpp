/*
 * Tells the password gate where its setting comes from and supplies the texts shown when there is
 * nothing usable to compare with. Group, key and the current setting are passed straight through
 * from AdminPasswordSource, so a change of rule belongs there and not here. The message functions
 * only build text; picking the one that fits and giving the file name is left to the caller.
 */
#include "AdminPassword.h"

QString AdminPassword::group()
{
    return AdminPasswordSource::group();
}

QString AdminPassword::key()
{
    return AdminPasswordSource::key();
}

AdminPasswordSource::Setting AdminPassword::setting()
{
    return AdminPasswordSource::current();
}

bool AdminPassword::isStoredValue(const QString &value)
{
    // Looks at the prefix alone: "$argon2id$v=19$..." passes, while an empty value or a plain word
    // written into the file by hand does not.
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

QString AdminPassword::machineWideNotSetMessage(const QString &fileName)
{
    return QStringLiteral(
               "La contraseña del Administrador no se ha establecido bien: el archivo de "
               "configuración de este equipo,\n"
               "    %1\n"
               "tiene en [admin] un valor de password que no fue guardado por tikora-db, y "
               "mientras exista es el único que vale.\n\n"
               "Para establecerla, ejecute como root en una terminal:\n"
               "    tikora-db set-admin-password --system")
        .arg(fileName);
}

QString AdminPassword::unreadableMessage(const QString &fileName)
{
    return QStringLiteral(
               "No se puede leer el archivo de configuración de este equipo:\n"
               "    %1\n\n"
               "Puede guardar la contraseña del Administrador para todos los usuarios, así que "
               "sin leerlo no se acepta ninguna. Pida al administrador del equipo que le agregue "
               "al grupo tikora (después, cierre la sesión y vuelva a entrar).")
        .arg(fileName);
}
