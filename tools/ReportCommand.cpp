/*
 * Turns the command's arguments into a period, an employee, a format and a destination, then reads
 * the attendance data, computes the report and writes it as CSV or PDF. The arguments are checked
 * in full before the database is opened. The request is filled in two steps, first here with the
 * period and settings and then by AttendanceSource, and only then goes to the engine. Messages
 * about problems go to standard error, so that they do not mix with a CSV on standard output.
 */
#include "ReportCommand.h"

#include "Usage.h"
#include "attendance/AttendanceCsv.h"
#include "attendance/AttendanceEngine.h"
#include "attendance/AttendancePdf.h"
#include "attendance/AttendanceSettings.h"
#include "attendance/AttendanceSource.h"
#include "platform/Clock.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cstdio>

namespace {

struct ReportOptions
{
    QDate from;
    QDate to;
    QString employee;
    QString format = QStringLiteral("csv");
    QString output;
};

// The pattern fixes the spelling and the conversion checks the calendar: 2024-2-3 fails the first,
// 2024-02-30 passes it and fails the second. Both give an invalid date.
QDate isoDate(const QString &text)
{
    // Only the one spelling a cron line can rely on, whatever the machine's region.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// Empty when the arguments make a report; otherwise what is wrong with them.
QString parse(const QStringList &arguments, ReportOptions *options)
{
    // The options are collected first and judged afterwards, so their order on the command line
    // does not matter.
    QHash<QString, QString> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        static const QStringList known{QStringLiteral("--from"), QStringLiteral("--to"),
                                       QStringLiteral("--employee"), QStringLiteral("--format"),
                                       QStringLiteral("--output")};
        if (!known.contains(option))
            return QStringLiteral("report no conoce «%1»").arg(option);
        if (given.contains(option))
            return QStringLiteral("report lleva %1 una sola vez").arg(option);
        if (i + 1 >= arguments.size())
            return QStringLiteral("a %1 le falta su valor").arg(option);
        // The increment steps over the value, which is taken as it stands even if it looks like an
        // option: "--employee --format" makes "--format" the employee.
        given.insert(option, arguments.at(++i));
    }
    for (const char *name : {"--from", "--to"}) {
        const QString option = QLatin1String(name);
        if (!given.contains(option))
            return QStringLiteral("report necesita %1 AAAA-MM-DD").arg(option);
        const QDate date = isoDate(given.value(option));
        if (!date.isValid())
            return QStringLiteral("«%1» no es una fecha AAAA-MM-DD válida (%2)").arg(given.value(option), option);
        (option == QLatin1String("--from") ? options->from : options->to) = date;
    }
    // Equal dates are allowed and make a period of one day.
    if (options->from > options->to)
        return QStringLiteral("el periodo empieza (%1) después de terminar (%2)")
            .arg(options->from.toString(Qt::ISODate), options->to.toString(Qt::ISODate));
    // An absent --employee leaves this empty, which is how run() passes on that none was named.
    // One that was given but is blank is refused, or a script's unset variable would pass for no
    // choice at all.
    options->employee = given.value(QStringLiteral("--employee")).trimmed();
    if (given.contains(QStringLiteral("--employee")) && options->employee.isEmpty())
        return QStringLiteral("--employee necesita un número de control");
    options->format = given.value(QStringLiteral("--format"), QStringLiteral("csv"));
    if (options->format != QLatin1String("csv") && options->format != QLatin1String("pdf"))
        return QStringLiteral("formato desconocido «%1»: ha de ser csv o pdf").arg(options->format);
    options->output = given.value(QStringLiteral("--output"));
    if (given.contains(QStringLiteral("--output")) && options->output.isEmpty())
        return QStringLiteral("--output necesita el nombre del archivo");
    // A CSV without a file goes to standard output; a PDF has no such way out.
    if (options->format == QLatin1String("pdf") && options->output.isEmpty())
        return QStringLiteral("el formato pdf necesita --output ARCHIVO");
    return QString();
}

int writePdf(const AttendanceReport &report, const AttendanceRequest &request,
             const QString &output, ToolOutput &io)
{
    QString problem;
    if (!AttendancePdf::write(report, request, output, &problem)) {
        io.err << "tikora-db: " << problem << "\nNo se escribió el reporte.\n";
        return ExitFailed;
    }
    io.out << "Reporte de asistencia escrito en " << output << ".\n";
    return ExitOk;
}

int writeCsv(const AttendanceReport &report, const QString &output, ToolOutput &io)
{
    const QLocale locale; // the separator the spreadsheets of this machine's region expect
    if (output.isEmpty()) {
        // The bytes as the file would hold them, byte-order mark included, which a
        // text stream would not write.
        io.out.flush();
        QFile out;
        // Opening, writing and flushing count as one step: a full disk or a closed pipe may show
        // only at the flush, and must not end in ExitOk.
        if (!out.open(stdout, QIODevice::WriteOnly)
            || out.write(AttendanceCsv::toBytes(report.rows, locale)) < 0 || !out.flush()) {
            io.err << "tikora-db: no se pudo escribir el reporte en la salida estándar: "
                   << out.errorString() << "\n";
            return ExitFailed;
        }
        return ExitOk;
    }
    QString problem;
    if (!AttendanceCsv::write(output, report.rows, locale, &problem)) {
        io.err << "tikora-db: " << problem << "\nNo se escribió el reporte.\n";
        return ExitFailed;
    }
    io.out << "Reporte de asistencia escrito en " << output << " (" << report.rows.size() << " filas).\n";
    return ExitOk;
}

} // namespace

// Looks at the raw arguments without validating them, so true does not mean that the command line
// is correct; run() still checks it. The value() calls return an empty text past the end, so a
// trailing --format is harmless.
bool ReportCommand::paints(const QStringList &arguments)
{
    if (arguments.value(0) != QLatin1String("report"))
        return false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--format") && arguments.value(i + 1) == QLatin1String("pdf"))
            return true;
    }
    return false;
}

int ReportCommand::run(const QStringList &arguments, ToolOutput &io)
{
    ReportOptions options;
    const QString wrong = parse(arguments, &options);
    if (!wrong.isEmpty())
        return Usage::wrongUse(io, wrong);

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }
    // Everything set here is in place before AttendanceSource::read, which receives this same
    // request and completes it.
    AttendanceRequest request;
    request.from = options.from;
    request.to = options.to;
    request.today = Clock::now().date();
    request.toleranceMinutes = AttendanceSettings::tolerance();
    request.timeZone = QTimeZone::systemTimeZone();
    request.locale = QLocale();
    QString problem;
    if (!AttendanceSource::read(*store, options.employee, &request, &problem)) {
        io.err << "tikora-db: " << problem << "\nNo se escribió el reporte.\n";
        return ExitFailed;
    }
    const AttendanceReport report = AttendanceEngine::compute(request);
    // Only a notice: an empty report is still written and the command can still succeed.
    if (report.rows.isEmpty())
        io.err << "Aviso: el periodo no tiene registros ni faltas.\n";
    if (options.format == QLatin1String("pdf"))
        return writePdf(report, request, options.output, io);
    return writeCsv(report, options.output, io);
}
