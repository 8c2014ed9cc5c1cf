/*
 * Changes one employee's password after making sure that the employee exists. The control number
 * is checked first, then the database is opened and searched, and only then is the password read,
 * twice from a terminal or once from other input. EmployeePassword::change has the last word on
 * both texts, and its outcome is turned into a message and an exit code here.
 */
#include "SetPasswordCommand.h"

#include "PasswordInput.h"
#include "Usage.h"
#include "employees/EmployeePassword.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

namespace {

// Every caller stands before the change or after one that did not succeed, as the message
// promises.
int failed(ToolOutput &io, const QString &problem)
{
    io.err << "tikora-db: " << problem << "; no se cambió ninguna contraseña.\n";
    return ExitFailed;
}

// Meant for Empty and Mismatch only: any outcome other than Empty gets the text about two
// different passwords.
QString refusal(EmployeePassword::Outcome outcome)
{
    return outcome == EmployeePassword::Outcome::Empty
        ? QStringLiteral("la contraseña no puede estar vacía")
        : QStringLiteral("las dos contraseñas no coinciden");
}

QString unknown(const QString &numCon)
{
    return QStringLiteral("ningún empleado tiene el número de control «%1»").arg(numCon);
}

} // namespace

int SetPasswordCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (arguments.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("set-password necesita el número de control del empleado"));
    if (arguments.size() > 1)
        return Usage::wrongUse(io,
                               QStringLiteral("set-password lleva solo el número de control: la contraseña se "
                                              "escribe cuando se pide, o llega por la entrada estándar, nunca "
                                              "en la línea de órdenes"));
    const QString numCon = arguments.first();
    if (numCon.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("el número de control de set-password está vacío"));
    // A leading dash is taken for a mistyped option, so a control number that starts with one
    // cannot be used here.
    if (numCon.startsWith(QLatin1Char('-')))
        return Usage::wrongUse(io, QStringLiteral("set-password no conoce «%1»").arg(numCon));

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }
    // Before anything is asked: a password for nobody is not worth typing.
    const auto exists = EmployeePassword::exists(store.get(), numCon, &error);
    // Two different answers: no value means that the search itself failed, while false means that
    // it worked and found nobody.
    if (!exists)
        return failed(
            io, QStringLiteral("no se pudo buscar el número de control: %1").arg(error.message()));
    if (!*exists)
        return failed(io, unknown(numCon));

    QString problem;
    std::optional<QString> password;
    std::optional<QString> again;
    if (PasswordInput::stdinIsTerminal()) {
        password = PasswordInput::readHidden(
            QStringLiteral("Nueva contraseña del empleado %1: ").arg(numCon), io.err, &problem);
        if (!password)
            return failed(io, problem);
        // Caught before the second prompt; for piped input, an empty password is left to change().
        if (password->isEmpty())
            return failed(io, refusal(EmployeePassword::Outcome::Empty));
        again = PasswordInput::readHidden(QStringLiteral("Repita la contraseña: "), io.err, &problem);
        if (!again)
            return failed(io, problem);
    } else {
        password = PasswordInput::readLine(&problem);
        if (!password)
            return failed(io, problem);
        // There is nobody to ask again, so the same text serves as the repetition and the two
        // cannot differ.
        again = password;
    }

    const EmployeePassword::Result result = EmployeePassword::change(store.get(), numCon, *password, *again);
    switch (result.outcome) {
    case EmployeePassword::Outcome::Changed:
        break;
    case EmployeePassword::Outcome::Empty:
    case EmployeePassword::Outcome::Mismatch:
        return failed(io, refusal(result.outcome));
    // Still possible after the search above, as the employee may be removed while the password is
    // being typed.
    case EmployeePassword::Outcome::NoSuchEmployee:
        return failed(io, unknown(numCon));
    case EmployeePassword::Outcome::Failed:
        return failed(io, result.error.message());
    }
    io.out << "Contraseña del empleado «" << numCon
           << "» guardada (solo su resumen criptográfico); la anterior ya no sirve.\n";
    return ExitOk;
}
