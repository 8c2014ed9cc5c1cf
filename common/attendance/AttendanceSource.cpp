#include "AttendanceSource.h"

#include "employees/EmployeeDismissal.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextCollation.h"

namespace {

QString text(const StoredRecord &record, const QString &field)
{
    return record.values.value(field).toString();
}

bool sameNumber(const QString &a, const QString &b)
{
    return TextCollation::compare(a, b) == 0;
}

bool readRegistrations(Store &store, const QString &table, const QString &timeField,
                       AttendanceRegistration::Kind kind, const QString &employee,
                       AttendanceRequest *request, StoreError *error)
{
    // Día is an ISO date, so that its text orders as the dates do on both backends.
    const QString low = request->from.toString(Qt::ISODate);
    const QString high = request->to.addDays(1).toString(Qt::ISODate);
    return store.forEachRecordBetween(
        table, QStringLiteral("Día"), low, high,
        [&](const StoredRecord &record) {
            AttendanceRegistration registration;
            registration.controlNumber = text(record, QStringLiteral("NumCon"));
            if (!employee.isEmpty() && !sameNumber(registration.controlNumber, employee))
                return true;
            registration.kind = kind;
            const QVariant moment = record.values.value(QStringLiteral("Momento"));
            if (!moment.isNull())
                registration.moment = QDateTime::fromString(moment.toString(), Qt::ISODate);
            registration.shownDate = text(record, QStringLiteral("Fecha"));
            registration.shownTime = text(record, timeField);
            request->registrations.append(registration);
            return true;
        },
        error);
}

} // namespace

bool AttendanceSource::read(Store &store, const QString &employee, AttendanceRequest *request,
                            QString *problem)
{
    request->employees.clear();
    request->registrations.clear();
    StoreError error;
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
    if (!employee.isEmpty() && request->employees.isEmpty()) {
        *problem = QStringLiteral("ningún empleado tiene el número de control «%1»").arg(employee);
        return false;
    }
    if (!readRegistrations(store, Schema::registroEntradas(), QStringLiteral("HoraEntrada"),
                           AttendanceRegistration::Kind::Entry, employee, request, &error)
        || !readRegistrations(store, Schema::registroSalidas(), QStringLiteral("HoraSalida"),
                              AttendanceRegistration::Kind::Exit, employee, request, &error)) {
        request->employees.clear();
        request->registrations.clear();
        *problem = QStringLiteral("no se pudieron leer los registros: %1").arg(error.message());
        return false;
    }
    return true;
}
