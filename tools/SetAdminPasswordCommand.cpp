/*
 * Takes a new administrator password from the terminal, typed twice, or as one line from other
 * standard input, and stores its hash in the settings of the user or of the whole machine.
 * Whatever can refuse the change comes before the store: the arguments, a user value that would
 * not count, the reading and the empty password. What follows the store, the audit note and the
 * notice, can only warn, because the password has already changed by then.
 */
#include "SetAdminPasswordCommand.h"

#include "PasswordInput.h"
#include "Usage.h"
#include "platform/AdminPasswordSetting.h"
#include "security/Password.h"
#include "store/AuditNote.h"
#include "store/EmployeeDatabase.h"

#include <QFileInfo>

namespace {

// Only for ways out that leave the old password in force, since the message says so.
int failed(ToolOutput &io, const QString &problem)
{
    io.err << "tikora-db: " << problem << "; la contraseña del administrador no se cambió.\n";
    return ExitFailed;
}

} // namespace

int SetAdminPasswordCommand::run(const QStringList &arguments, ToolOutput &io)
{
    auto scope = AdminPasswordSetting::Scope::User;
    if (arguments == QStringList{QStringLiteral("--system")})
        scope = AdminPasswordSetting::Scope::MachineWide;
    else if (!arguments.isEmpty())
        return Usage::wrongUse(io,
                               QStringLiteral("set-admin-password solo admite --system: la contraseña se escribe "
                                              "cuando se pide, o llega por la entrada estándar, nunca en la "
                                              "línea de órdenes"));

    QString problem;
    // Before anything is asked: a value that would never count is not worth typing.
    if (scope == AdminPasswordSetting::Scope::User) {
        // An empty text means that the user's value would count; otherwise it is the reason shown.
        problem = AdminPasswordSetting::whyUserValueWouldNotCount();
        if (!problem.isEmpty())
            return failed(io, problem);
    }

    std::optional<QString> password;
    if (PasswordInput::stdinIsTerminal()) {
        password = PasswordInput::readHidden(QStringLiteral("Nueva contraseña del administrador: "),
                                             io.err, &problem);
        if (!password)
            return failed(io, problem);
        // Checked here as well as below, so that nobody is asked to repeat an empty password.
        if (password->isEmpty())
            return failed(io, QStringLiteral("la contraseña no puede estar vacía"));
        const auto again =
            PasswordInput::readHidden(QStringLiteral("Repita la contraseña: "), io.err, &problem);
        if (!again)
            return failed(io, problem);
        if (*again != *password)
            return failed(io, QStringLiteral("las dos contraseñas no coinciden"));
    } else {
        // Input that is not a terminal gives a single line, with no prompt and no repetition.
        password = PasswordInput::readLine(&problem);
        if (!password)
            return failed(io, problem);
    }
    if (password->isEmpty())
        return failed(io, QStringLiteral("la contraseña no puede estar vacía"));

    QString notice;
    switch (AdminPasswordSetting::store(HashPassword(*password), scope, &problem, &notice)) {
    case AdminPasswordSetting::Result::Stored:
        break;
    case AdminPasswordSetting::Result::Unchanged:
        return failed(io, problem);
    // Does not go through failed(): the file has been written, so saying that the password was not
    // changed could be false.
    case AdminPasswordSetting::Result::WrittenNotReadBack:
        io.err << "tikora-db: " << problem << "; revise el archivo antes de usar Administrador.\n";
        return ExitFailed;
    }
    io.out << "Contraseña del administrador guardada (solo su resumen criptográfico) en "
           << AdminPasswordSetting::fileName(scope) << ".\n";
    // The setting is a file, not the database: its change is noted in the log where
    // there is a database to note it in. A machine without one yet has nothing to tell.
    const bool databaseThere = EmployeeDatabase::usesServer()
        || QFileInfo::exists(EmployeeDatabase::path());
    // A lost note does not undo the change or alter the exit code.
    if (databaseThere
        && !AuditNote::append({QStringLiteral("cambio de contraseña del administrador"), QString(),
                               AdminPasswordSetting::fileName(scope)},
                              &problem))
        io.err << "tikora-db: aviso: el cambio no quedó en la bitácora: " << problem << "\n";
    if (!notice.isEmpty())
        io.err << "tikora-db: aviso: " << notice << "\n";
    return ExitOk;
}
