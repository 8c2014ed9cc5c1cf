#include "SetAdminPasswordCommand.h"

#include "PasswordInput.h"
#include "Usage.h"
#include "platform/AdminPasswordSetting.h"
#include "security/Password.h"

namespace {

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
        if (password->isEmpty())
            return failed(io, QStringLiteral("la contraseña no puede estar vacía"));
        const auto again =
            PasswordInput::readHidden(QStringLiteral("Repita la contraseña: "), io.err, &problem);
        if (!again)
            return failed(io, problem);
        if (*again != *password)
            return failed(io, QStringLiteral("las dos contraseñas no coinciden"));
    } else {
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
    case AdminPasswordSetting::Result::WrittenNotReadBack:
        io.err << "tikora-db: " << problem << "; revise el archivo antes de usar Administrador.\n";
        return ExitFailed;
    }
    io.out << "Contraseña del administrador guardada (solo su resumen criptográfico) en "
           << AdminPasswordSetting::fileName(scope) << ".\n";
    if (!notice.isEmpty())
        io.err << "tikora-db: aviso: " << notice << "\n";
    return ExitOk;
}
