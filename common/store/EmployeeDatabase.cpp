#include "EmployeeDatabase.h"

#include "DatabaseFileAccess.h"
#include "DatabaseUrl.h"
#include "Store.h"
#include "platform/DriveMap.h"
#include "platform/SuiteSettings.h"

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
    return server.isEmpty() ? path() : server;
}

QString EmployeeDatabase::displayName()
{
    const QString server = url();
    if (server.isEmpty())
        return path();
    // Shown the way it would be read as an address, so that no password in it shows.
    return DatabaseUrl::forDisplay(
        DatabaseUrl::isServerUrl(server) ? server : QStringLiteral("postgresql://") + server);
}

namespace {

// Whatever else the key holds is an address to refuse, never a file name to fall back on.
bool checkUrl(StoreError *error)
{
    const QString server = EmployeeDatabase::url();
    if (server.isEmpty() || DatabaseUrl::isServerUrl(server))
        return true;
    if (error) {
        *error = StoreError{QString(), QString(),
                            QStringLiteral("la clave url del grupo [database] debe ser una dirección "
                                           "postgresql://usuario@servidor/base")};
        error->unavailable = false;
    }
    return false;
}

} // namespace

std::unique_ptr<Store> EmployeeDatabase::open(StoreError *error)
{
    return checkUrl(error) ? Store::open(location(), error) : nullptr;
}

std::unique_ptr<Store> EmployeeDatabase::create(StoreError *error)
{
    return checkUrl(error) ? Store::create(location(), error) : nullptr;
}

std::unique_ptr<Store> EmployeeDatabase::openForCheck(StoreError *error)
{
    return checkUrl(error) ? Store::openForCheck(location(), error) : nullptr;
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
                          "%3\n"
                          "La carpeta de la unidad A: se cambia con la clave A del grupo [drives] "
                          "del archivo de configuración Tikora.conf.")
        .arg(path(), error.message(), DatabaseFileAccess::openAdvice(path(), error.refused));
}
