#include "InitCommand.h"

#include "Usage.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

#include <QFileInfo>

int InitCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (!arguments.isEmpty())
        return Usage::wrongUse(
            io, QStringLiteral("init no lleva argumentos (sobra «%1»)").arg(arguments.first()));

    const QString path = EmployeeDatabase::displayName(); // the file, or the server's address
    // Leftover journal files would be replayed into the new file as if they were its own.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!EmployeeDatabase::usesServer() && QFileInfo::exists(path + suffix)) {
            io.err << "tikora-db: " << path + suffix << " ya existe; no se modifica.\n";
            return ExitFailed;
        }
    }
    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::create(&error);
    if (!store) {
        io.err << "tikora-db: no se pudo crear " << path << ": " << error.message() << "\n";
        return ExitFailed;
    }
    io.out << "Base de datos creada: " << path << "\n";
    return ExitOk;
}
