/*
 * Picks the command by the first argument and hands it the remaining ones, returning its exit code
 * unchanged. Names must match exactly, including case. No command at all and an unknown one both
 * end in Usage::wrongUse, while a request for help prints the usage text and succeeds.
 */
#include "Tool.h"

#include "AuditCommand.h"
#include "CheckCommand.h"
#include "CopyCommand.h"
#include "DemoCommand.h"
#include "DismissCommand.h"
#include "ImportOvertimeCommand.h"
#include "InitCommand.h"
#include "PendingCommand.h"
#include "ReportCommand.h"
#include "SetAdminPasswordCommand.h"
#include "SetPasswordCommand.h"
#include "Usage.h"

int Tool::run(const QStringList &arguments, ToolOutput &io)
{
    if (arguments.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("falta la orden"));
    const QString command = arguments.first();
    // The commands get their arguments without their own name; ReportCommand::paints, in contrast,
    // expects the list with the name first.
    const QStringList rest = arguments.mid(1);
    // Whatever follows a request for help is ignored.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")
        || command == QLatin1String("help")) {
        io.out << Usage::text();
        return ExitOk;
    }
    if (command == QLatin1String("init"))
        return InitCommand::run(rest, io);
    if (command == QLatin1String("demo"))
        return DemoCommand::run(rest, io);
    if (command == QLatin1String("check"))
        return CheckCommand::run(rest, io);
    if (command == QLatin1String("set-admin-password"))
        return SetAdminPasswordCommand::run(rest, io);
    if (command == QLatin1String("set-password"))
        return SetPasswordCommand::run(rest, io);
    // Dismissing and reinstating share one implementation; the flag, true here and false below,
    // tells them apart.
    if (command == QLatin1String("dismiss"))
        return DismissCommand::run(rest, true, io);
    if (command == QLatin1String("reinstate"))
        return DismissCommand::run(rest, false, io);
    if (command == QLatin1String("copy"))
        return CopyCommand::run(rest, io);
    if (command == QLatin1String("import-overtime"))
        return ImportOvertimeCommand::run(rest, io);
    if (command == QLatin1String("pending"))
        return PendingCommand::run(rest, io);
    if (command == QLatin1String("report"))
        return ReportCommand::run(rest, io);
    if (command == QLatin1String("audit"))
        return AuditCommand::run(rest, io);
    return Usage::wrongUse(io, QStringLiteral("orden desconocida «%1»").arg(command));
}
