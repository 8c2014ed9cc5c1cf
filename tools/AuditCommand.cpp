/*
 * Reads the audit log of a period and writes it as CSV to standard output. run first gathers the
 * options into a hash, then validates them, and opens the database only when all of them hold.
 * Notices and errors go to io.err, so they do not mix with the CSV.
 */
#include "AuditCommand.h"

#include "Usage.h"
#include "audit/AuditLog.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cstdio>

namespace {

QDate isoDate(const QString &text)
{
    // Only the one spelling a script can rely on, whatever the machine's region.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The shape alone admits 2024-02-30, which fromString turns into an invalid date; 2024-2-3
    // fails the shape. Either way the caller gets an invalid QDate.
    return shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

} // namespace

int AuditCommand::run(const QStringList &arguments, ToolOutput &io)
{
    QHash<QString, QString> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        static const QStringList known{QStringLiteral("--from"), QStringLiteral("--to"),
                                       QStringLiteral("--employee")};
        if (!known.contains(option))
            return Usage::wrongUse(io, QStringLiteral("audit no conoce «%1»").arg(option));
        if (given.contains(option))
            return Usage::wrongUse(io, QStringLiteral("audit lleva %1 una sola vez").arg(option));
        if (i + 1 >= arguments.size())
            return Usage::wrongUse(io, QStringLiteral("a %1 le falta su valor").arg(option));
        // Takes the next argument as the value and steps past it, so the loop's own ++i lands on
        // the next option.
        given.insert(option, arguments.at(++i));
    }
    QDate from;
    QDate to;
    for (const char *name : {"--from", "--to"}) {
        const QString option = QLatin1String(name);
        if (!given.contains(option))
            return Usage::wrongUse(io, QStringLiteral("audit necesita %1 AAAA-MM-DD").arg(option));
        const QDate date = isoDate(given.value(option));
        if (!date.isValid())
            return Usage::wrongUse(
                io, QStringLiteral("«%1» no es una fecha AAAA-MM-DD válida (%2)").arg(given.value(option), option));
        (option == QLatin1String("--from") ? from : to) = date;
    }
    if (from > to)
        return Usage::wrongUse(io,
                               QStringLiteral("el periodo empieza (%1) después de terminar (%2)")
                                   .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    // A value of only spaces is trimmed to nothing and refused below, so an empty employee later
    // can only mean that the option was absent.
    const QString employee = given.value(QStringLiteral("--employee")).trimmed();
    if (given.contains(QStringLiteral("--employee")) && employee.isEmpty())
        return Usage::wrongUse(io, QStringLiteral("--employee necesita un número de control"));

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }
    const auto records = AuditLog::read(*store, from, to, employee, &error);
    if (!records) {
        io.err << "tikora-db: no se pudo leer la bitácora: " << error.message() << "\n";
        return ExitFailed;
    }
    // A period without rows is no failure: the notice goes out, the CSV is still written and the
    // status is ExitOk.
    if (records->isEmpty())
        io.err << "Aviso: la bitácora no tiene filas de ese periodo"
               << (employee.isEmpty() ? QString() : QStringLiteral(" para «%1»").arg(employee)) << ".\n";
    // The bytes as a file would hold them, byte-order mark included.
    io.out.flush();
    QFile out;
    // write may only fill a buffer, so the flush is checked too; a full disk may show up only
    // there.
    if (!out.open(stdout, QIODevice::WriteOnly)
        || out.write(AuditLog::toCsv(*records, QLocale())) < 0 || !out.flush()) {
        io.err << "tikora-db: no se pudo escribir la bitácora en la salida estándar: "
               << out.errorString() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}
