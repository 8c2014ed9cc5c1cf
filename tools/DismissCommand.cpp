/*
 * Runs dismiss and reinstate through one path, with the dismissing flag choosing the command's
 * name, the call and the wording of the result. The arguments are checked before the database is
 * opened, so wrong use never touches it.
 */
#include "DismissCommand.h"

#include "Usage.h"
#include "employees/EmployeeDismissal.h"
#include "platform/Clock.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

int DismissCommand::run(const QStringList &arguments, bool dismissing, ToolOutput &io)
{
    const QString command = dismissing ? QStringLiteral("dismiss") : QStringLiteral("reinstate");
    if (arguments.isEmpty())
        return Usage::wrongUse(
            io, QStringLiteral("%1 necesita el número de control del empleado").arg(command));
    if (arguments.size() > 1)
        return Usage::wrongUse(
            io,
            QStringLiteral("%1 lleva un solo número de control (sobra «%2»)").arg(command, arguments.at(1)));
    const QString numCon = arguments.first();
    if (numCon.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("el número de control de %1 está vacío").arg(command));
    // A leading hyphen is taken for an unknown option, so «-5» is refused and not looked up.
    if (numCon.startsWith(QLatin1Char('-')))
        return Usage::wrongUse(io, QStringLiteral("%1 no conoce «%2»").arg(command, numCon));

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }
    // Only a dismissal takes a date, and it is today's by Clock.
    const EmployeeDismissal::Result result = dismissing
        ? EmployeeDismissal::dismiss(store.get(), numCon, Clock::now().date())
        : EmployeeDismissal::reinstate(store.get(), numCon);
    // Changed is the one outcome that counts as success; any other goes to the error stream with
    // ExitFailed.
    if (result.outcome == EmployeeDismissal::Outcome::Changed) {
        io.out << result.message(numCon, dismissing) << "\n";
        return ExitOk;
    }
    io.err << "tikora-db: " << result.message(numCon, dismissing) << "\n";
    return ExitFailed;
}
