#include "EmployeeDatabase.h"

#include "Store.h"
#include "platform/DriveMap.h"
#include "ui/MessageBox.h"

QString EmployeeDatabase::logicalPath()
{
    return QStringLiteral("A:\\Tikora.mdb");
}

QString EmployeeDatabase::path()
{
    return DriveMap::resolve(logicalPath());
}

std::unique_ptr<Store> EmployeeDatabase::open(StoreError *error)
{
    return Store::open(path(), error);
}

QString EmployeeDatabase::cannotOpenMessage(const StoreError &error)
{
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
