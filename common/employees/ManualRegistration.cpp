/*
 * Adds an entry or exit registration by hand for a past moment. The reason and the moment are
 * checked before the store is touched; then one transaction finds the employee, compares the day
 * with any dismissal, looks for a registration of the same kind on that day, and inserts the row
 * with its audit record. The lambda only returns true or false, so the code after it works out the
 * outcome from the error, the found flag and the dismissal day, in that order.
 */
#include "ManualRegistration.h"

#include "EmployeeDismissal.h"
#include "platform/Clock.h"
#include "store/FieldConversion.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoredRecord.h"
#include "text/RegionalFormat.h"

#include <QDateTime>

namespace {
const QString numConField = QStringLiteral("NumCon");
const QString dayField = QStringLiteral("Día");
} // namespace

ManualRegistration::Result ManualRegistration::add(Store *store, const QString &numCon, const QDate &day,
                                                   Kind kind, const QTime &time, const QString &reason)
{
    Result result;
    // A reason of spaces alone counts as empty, and the trimmed text is the one stored.
    const QString motivo = reason.trimmed();
    if (motivo.isEmpty()) {
        result.outcome = Outcome::EmptyReason;
        return result;
    }
    // In the local zone, as the clock takes it; a time that a change of the clocks
    // skips over has no moment, and is not moved to one the user did not give.
    const QDateTime moment = day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
    // If the clocks jump from 02:00 to 03:00, a given 02:30 does not exist that day. Whether the
    // date-time comes out invalid or shifted to another time, one of these tests catches it.
    if (!moment.isValid() || moment.date() != day || moment.time() != time) {
        result.outcome = Outcome::InvalidTime;
        return result;
    }
    // A registration ahead of now would take the place of the one the employee is
    // still to make at the clock, which would then be refused as a second one.
    if (moment > Clock::now()) {
        result.outcome = Outcome::FutureMoment;
        return result;
    }

    const bool entry = kind == Kind::Entry;
    const QString table = entry ? Schema::registroEntradas() : Schema::registroSalidas();
    const QString timeField = entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida");
    const QString momentText = FieldConversion::momentText(moment);
    const QString dayText = day.toString(Qt::ISODate);
    bool found = false;
    const bool stored = store->transaction(
        [&](StoreError *error) {
            const auto employee = store->findFirst(Schema::datos(), numConField, numCon, error);
            if (!employee)
                return false;
            found = employee->isValid();
            if (!found)
                return false;
            result.dismissedOn = EmployeeDismissal::dismissedOn(*employee);
            // The day of the dismissal itself is still accepted: with a dismissal on 10 May, a
            // registration for 10 May passes and one for 11 May is refused. The date stays in the
            // result, where it selects the outcome below and appears in the message.
            if (result.dismissedOn.isValid() && day > result.dismissedOn)
                return false;
            // Cleared once the day is allowed. Otherwise an existing registration on or before the
            // dismissal day would be reported below as AfterDismissal instead of Duplicate.
            result.dismissedOn = QDate();
            // The number as the record holds it, not as it was typed, goes into the search, the
            // new row and the audit record.
            const QString number = employee->values.value(numConField).toString();
            // Read under the writers' lock, so that the answer holds until the commit.
            const auto existing = store->findFirstWith(table, numConField, number, dayField, dayText, error);
            if (!existing || existing->isValid())
                return false;
            // The audit record is attempted only after the insert succeeded, and a failure of
            // either makes the lambda return false.
            return store->insert(table,
                                 {{numConField, number},
                                  {QStringLiteral("Fecha"), RegionalFormat::shortDate(day)},
                                  {timeField, RegionalFormat::longTime(time)},
                                  {QStringLiteral("Momento"), momentText},
                                  {dayField, dayText},
                                  {QStringLiteral("Manual"), 1.0},
                                  {QStringLiteral("Motivo"), motivo}},
                                 error)
                && store->appendAudit({QStringLiteral("registro manual"), number, timeField, QString(),
                                       QStringLiteral("%1; motivo: %2").arg(momentText, motivo)},
                                      error);
        },
        &result.error);
    if (stored)
        return result;
    // The duplicate flag is tested before isSet(), so that this refusal is not reported as a store
    // failure. With no error at all, the remaining tests follow the order of the lambda's early
    // returns, and what is left at the end is the row that its own search found.
    if (result.error.duplicate) {
        // The unique index refused it: the read found none, so another program was quicker.
        result.error = StoreError();
        result.outcome = Outcome::Duplicate;
    } else if (result.error.isSet())
        result.outcome = Outcome::Failed;
    else if (!found)
        result.outcome = Outcome::NoSuchEmployee;
    else if (result.dismissedOn.isValid())
        result.outcome = Outcome::AfterDismissal;
    else
        result.outcome = Outcome::Duplicate;
    return result;
}

QString ManualRegistration::Result::message(const QString &numCon) const
{
    switch (outcome) {
    case Outcome::Stored:
        return QStringLiteral("Se agregó el registro.");
    case Outcome::EmptyReason:
        return QStringLiteral("Escriba el motivo del registro: es obligatorio. No se guardó nada.");
    case Outcome::InvalidTime:
        return QStringLiteral("La fecha o la hora no es válida (una hora que el cambio de horario salta "
                              "no existe ese día). No se guardó nada.");
    case Outcome::FutureMoment:
        return QStringLiteral("No se puede agregar un registro de un momento que todavía no llega: "
                              "el empleado lo hará en el reloj. No se guardó nada.");
    case Outcome::AfterDismissal:
        return QStringLiteral("El empleado está dado de baja desde el %1: no se pueden agregar registros "
                              "de días posteriores. No se guardó nada.")
            .arg(RegionalFormat::shortDate(dismissedOn));
    case Outcome::Duplicate:
        return QStringLiteral("Ya existe un registro de ese tipo para ese día");
    case Outcome::NoSuchEmployee:
        return QStringLiteral("Ningún empleado tiene el número de control «%1»; no se guardó nada.").arg(numCon);
    case Outcome::Failed:
        break;
    }
    // Reached only for Failed, the one case that leaves the switch without returning.
    return QStringLiteral("No se guardó el registro: %1").arg(error.message());
}
