#include "CheckCommand.h"

#include "Usage.h"
#include "store/DatabaseFileAccess.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"
#include "store/TextCollation.h"


int CheckCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (!arguments.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("check no lleva argumentos (sobra «%1»)").arg(arguments.first()));

    const QString path = EmployeeDatabase::displayName(); // the file, or the server's address
    StoreError error;
    // The store registers the suite's collation on its connection; without it the
    // text indexes cannot be checked at all.
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: no se pudo abrir " << path << ": " << error.message() << "\n";
        if (!EmployeeDatabase::usesServer())
            io.err << DatabaseFileAccess::openAdvice(path, error.refused) << "\n";
        return ExitFailed;
    }
    if (!EmployeeDatabase::usesServer()) {
        const QString modes = DatabaseFileAccess::modeAdvice(path);
        if (!modes.isEmpty())
            io.err << "tikora-db: aviso: " << modes << "\n";
    }
    const QString result = store->integrityCheck(&error);
    if (error.isSet()) {
        io.err << "tikora-db: la comprobación de " << path << " falló: " << error.message() << "\n";
        return ExitFailed;
    }
    io.out << path << " (comparación " << TextCollation::name() << "):\n" << result << "\n";
    return result == QLatin1String("ok") ? ExitOk : ExitFailed;
}
