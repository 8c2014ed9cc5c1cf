#include "EmployeeDatabase.h"

#include "DatabaseUrl.h"
#include "Store.h"
#include "platform/DriveMap.h"
#include "platform/SuiteSettings.h"
#include "ui/MessageBox.h"

QString EmployeeDatabase::logicalPath()
{
    return QStringLiteral("A:\\Tikora.mdb");
}

QString EmployeeDatabase::path()
{
    return DriveMap::resolve(logicalPath());
}

QString EmployeeDatabase::url()
{
    return SuiteSettings::open()->value(QStringLiteral("database/url")).toString().trimmed();
}

bool EmployeeDatabase::usesServer()
{
    return !url().isEmpty();
}

QString EmployeeDatabase::location()
{
    const QString server = url();
    if (server.isEmpty())
        return path();
    // Whatever else the key holds is an address to refuse, never a file to fall back on.
    if (!DatabaseUrl::isServerUrl(server))
        return QStringLiteral("postgresql://") + server;
    return server;
}

QString EmployeeDatabase::displayName()
{
    return DatabaseUrl::forDisplay(location());
}

std::unique_ptr<Store> EmployeeDatabase::open(StoreError *error)
{
    return Store::open(location(), error);
}

std::unique_ptr<Store> EmployeeDatabase::create(StoreError *error)
{
    return Store::create(location(), error);
}

QString EmployeeDatabase::cannotOpenMessage(const StoreError &error)
{
    if (usesServer()) {
        return QStringLiteral("No se puede abrir la base de datos del servidor %1 (%2).\n\n"
                              "Compruebe que el servidor esté en marcha y se pueda alcanzar desde este "
                              "equipo, y vuelva a abrir la ventana. Si la base de datos aún no tiene "
                              "tablas, créelas con: tikora-db init\n"
                              "La dirección del servidor es la clave url del grupo [database] del archivo "
                              "de configuración Tikora.conf; la contraseña va en ~/.pgpass.")
            .arg(displayName(), error.message());
    }
    return QStringLiteral("No se puede abrir la base de datos %1 (%2).\n\n"
                          "Para crearla, ejecute: tikora-db init\n"
                          "La carpeta de la unidad A: se cambia con la clave A del grupo [drives] "
                          "del archivo de configuración Tikora.conf.")
        .arg(path(), error.message());
}

std::unique_ptr<Store> EmployeeDatabase::openForWindow(QWidget *window)
{
    StoreError error;
    std::unique_ptr<Store> store = open(&error);
    if (!store)
        MessageBox::show(window, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                         cannotOpenMessage(error));
    return store;
}
