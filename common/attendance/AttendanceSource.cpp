/*
 * Fills a report request in two passes over the store: first the employee table, then the entry
 * and exit tables over one range of days. Both passes copy stored records into plain structs and
 * pick out a single employee by the same comparison. One ReadProgress runs through both
 * registration tables and carries a cancel out of the row callback, so that a stopped read can be
 * told from a failed one. When the registrations cannot be read to the end, both lists are
 * emptied, so no half-read period remains.
 */
#include "AttendanceSource.h"

#include "employees/EmployeeDismissal.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextCollation.h"

namespace {

QString text(const StoredRecord &record, const QString &field)
{
    // A field that the record lacks reads as an empty text, the same as a stored empty one.
    const auto value = record.values.constFind(field);
    return value == record.values.cend() ? QString() : value->toString();
}

// The moment as the employee window stores it, yyyy-MM-ddTHH:mm:ss+hh:mm, read as
// Qt's ISO reader reads it, which took a third of a period's read; any other text
// is left to that reader.
QDateTime momentFrom(const QString &text)
{
    // Reads count ASCII digits from position at: "07" gives 0 and then 0 * 10 + 7 = 7. The first
    // other character gives false and leaves value untouched. Nothing here checks the length of
    // the text, so that must be tested before the call.
    const auto digits = [&text](qsizetype at, qsizetype count, int *value) {
        int read = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            read = read * 10 + int(c - u'0');
        }
        *value = read;
        return true;
    };
    const auto at = [&text](qsizetype i, char16_t c) { return text.at(i).unicode() == c; };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offsetHours = 0,
        offsetMinutes = 0;
    // The length has to be tested first: the short-circuit keeps the indexed looks that follow
    // inside the text. An offset of more than 14 hours, or with more than 59 minutes, is left to
    // Qt's reader.
    if (text.size() == 25 && at(4, u'-') && at(7, u'-') && at(10, u'T') && at(13, u':')
        && at(16, u':') && (at(19, u'+') || at(19, u'-')) && at(22, u':') && digits(0, 4, &year)
        && digits(5, 2, &month) && digits(8, 2, &day) && digits(11, 2, &hour)
        && digits(14, 2, &minute) && digits(17, 2, &second) && digits(20, 2, &offsetHours)
        && digits(23, 2, &offsetMinutes) && offsetHours <= 14 && offsetMinutes <= 59) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // Digits in the right places may still be no date or time, such as 30 February or hour 24;
        // those fall through to Qt's reader, which decides.
        if (date.isValid() && time.isValid()) {
            // The sign applies to hours and minutes together: -06:30 is (21600 + 1800) * -1 =
            // -23400 seconds.
            const int offset = (offsetHours * 3600 + offsetMinutes * 60) * (at(19, u'-') ? -1 : 1);
            return QDateTime(date, time, Qt::OffsetFromUTC, offset);
        }
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

bool sameNumber(const QString &a, const QString &b)
{
    return TextCollation::compare(a, b) == 0;
}

// Counts the rows read over both tables, and remembers a cancel.
struct ReadProgress
{
    // Only a reference, so the caller's progress must outlive this struct.
    const AttendanceProgress &progress;
    qint64 read = 0;
    bool cancelled = false;

    bool step()
    {
        // With an empty progress nothing is counted and nothing can cancel. Otherwise the call
        // comes at rows 256, 512 and so on, and once cancelled stays true every later step answers
        // false.
        if (progress && ++read % AttendanceSource::progressStep == 0 && !progress(read, 0))
            cancelled = true;
        return !cancelled;
    }
};

bool readRegistrations(Store &store, const QString &table, const QString &timeField,
                       AttendanceRegistration::Kind kind, const QString &employee,
                       AttendanceRequest *request, ReadProgress &progress, StoreError *error)
{
    // Día is an ISO date, so that its text orders as the dates do on both backends.
    const QString low = request->from.toString(Qt::ISODate);
    // A period that ends on 2024-01-31 reads up to 2024-02-01.
    const QString high = request->to.addDays(1).toString(Qt::ISODate);
    // These names serve both the lookups in the callback and the field list handed to the store at
    // the end; a field added to one belongs in the other too.
    const QString numCon = QStringLiteral("NumCon");
    const QString momento = QStringLiteral("Momento");
    const QString fecha = QStringLiteral("Fecha");
    const QString manual = QStringLiteral("Manual");
    return store.forEachRecordBetween(table, QStringLiteral("Día"), low, high,
                                      [&](const StoredRecord &record) {
                                          // Counted before the employee is compared, so progress
                                          // and cancel also work through long stretches of other
                                          // people's rows.
                                          if (!progress.step())
                                              return false;
                                          AttendanceRegistration registration;
                                          registration.controlNumber = text(record, numCon);
                                          if (!employee.isEmpty()
                                              && !sameNumber(registration.controlNumber, employee))
                                              return true;
                                          registration.kind = kind;
                                          // A missing or null moment leaves the registration's
                                          // moment invalid, and the row is still appended with its
                                          // shown date and time.
                                          const auto moment = record.values.constFind(momento);
                                          if (moment != record.values.cend() && !moment->isNull())
                                              registration.moment = momentFrom(moment->toString());
                                          registration.shownDate = text(record, fecha);
                                          registration.shownTime = text(record, timeField);
                                          // Missing, null, zero and text that is no number all
                                          // mean not manual; any other number means manual.
                                          const auto mark = record.values.constFind(manual);
                                          registration.manual = mark != record.values.cend()
                                              && !mark->isNull() && mark->toDouble() != 0;
                                          request->registrations.append(std::move(registration));
                                          return true;
                                      },
                                      error, {numCon, fecha, timeField, momento, manual});
}

} // namespace

bool AttendanceSource::read(Store &store, const QString &employee, AttendanceRequest *request,
                            QString *problem, const AttendanceProgress &progress)
{
    request->employees.clear();
    request->registrations.clear();
    StoreError error;
    // The read goes on after a match, so several records with an equal number are all taken.
    // Dismissed employees are kept as well, with the result of dismissedOn beside them.
    const bool employeesRead = store.forEachRecord(
        Schema::datos(),
        [&](const StoredRecord &record) {
            AttendanceEmployee one;
            one.controlNumber = text(record, QStringLiteral("NumCon"));
            if (!employee.isEmpty() && !sameNumber(one.controlNumber, employee))
                return true;
            one.name = text(record, QStringLiteral("Nombre"));
            one.startTime = text(record, QStringLiteral("HoraEntrada"));
            one.endTime = text(record, QStringLiteral("HoraSalida"));
            one.firstDay = text(record, QStringLiteral("De(día)"));
            one.lastDay = text(record, QStringLiteral("A(día)"));
            one.dismissed = EmployeeDismissal::dismissedOn(record);
            request->employees.append(one);
            return true;
        },
        &error);
    if (!employeesRead) {
        *problem = QStringLiteral("no se pudieron leer los empleados: %1").arg(error.message());
        return false;
    }
    // Checked before the registrations, so an unknown number costs no read of those tables.
    // Without a number, an empty employee table is no problem.
    if (!employee.isEmpty() && request->employees.isEmpty()) {
        *problem = QStringLiteral("ningún empleado tiene el número de control «%1»").arg(employee);
        return false;
    }
    // Shared by both tables, so the count does not restart: after 200 entries the first call comes
    // at the 56th exit.
    ReadProgress reading{progress};
    // The cancel is looked at between the two reads, so the exits are not started after a cancel
    // among the entries, whatever the store returned for it.
    const bool read =
        readRegistrations(store, Schema::registroEntradas(), QStringLiteral("HoraEntrada"),
                          AttendanceRegistration::Kind::Entry, employee, request, reading, &error)
        && !reading.cancelled
        && readRegistrations(store, Schema::registroSalidas(), QStringLiteral("HoraSalida"),
                             AttendanceRegistration::Kind::Exit, employee, request, reading, &error);
    // Looked at again for a cancel among the exits. The cancel also goes first in choosing the
    // message, since the store's error need not say anything about it.
    if (!read || reading.cancelled) {
        request->employees.clear();
        request->registrations.clear();
        *problem = reading.cancelled
            ? QStringLiteral("se canceló la lectura de los registros")
            : QStringLiteral("no se pudieron leer los registros: %1").arg(error.message());
        return false;
    }
    return true;
}
