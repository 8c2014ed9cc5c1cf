/*
 * Marks an employee as dismissed, clears that mark, and reads it back from a record. Both changes
 * go through mark(), which finds the record, compares its present state with the wanted one and
 * writes a single field, all inside one transaction. A null value stands for active and a day text
 * for dismissed, both in the field and in the argument of mark().
 */
#include "EmployeeDismissal.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoredRecord.h"

namespace {
const QString numConField = QStringLiteral("NumCon");
} // namespace

QDate EmployeeDismissal::dismissedOn(const QString &storedText)
{
    if (storedText.isEmpty())
        return QDate();
    // A moment with a time reads as its day; a text that is no date still means dismissed.
    const QDate day = QDate::fromString(storedText.left(10), Qt::ISODate);
    return day.isValid() ? day : QDate(1, 1, 1);
}

QDate EmployeeDismissal::dismissedOn(const StoredRecord &record)
{
    const QVariant value = record.values.value(Schema::baja());
    return value.isNull() ? QDate() : dismissedOn(value.toString());
}

EmployeeDismissal::Result EmployeeDismissal::dismiss(Store *store, const QString &numCon, const QDate &day)
{
    return mark(store, numCon, day.toString(Qt::ISODate));
}

EmployeeDismissal::Result EmployeeDismissal::reinstate(Store *store, const QString &numCon)
{
    // A variant built from a type alone is null, and that null is how mark() tells a reinstatement
    // from a dismissal.
    return mark(store, numCon, QVariant(QMetaType::fromType<QString>()));
}

EmployeeDismissal::Result EmployeeDismissal::mark(Store *store, const QString &numCon, const QVariant &value)
{
    Result result;
    bool found = false;
    bool already = false;
    const bool stored = store->transaction(
        [&](StoreError *error) {
            const auto record = store->findFirst(Schema::datos(), numConField, numCon, error);
            if (!record)
                return false;
            found = record->isValid();
            if (!found)
                return false;
            // Compares "is dismissed" with "should be dismissed". Dismissing someone already
            // dismissed gives true == true, so the first day stays even if another is passed;
            // reinstating an active employee gives false == false. Neither writes anything.
            already = dismissedOn(*record).isValid() == !value.isNull();
            if (already)
                return false;
            return store->update(Schema::datos(), record->key, {{Schema::baja(), value}}, error);
        },
        &result.error);
    if (stored)
        return result;
    // The lambda also returns false when there is nothing to do, so the error is looked at first;
    // without one, the flags set inside the lambda tell the two remaining cases apart.
    if (result.error.isSet())
        result.outcome = Outcome::Failed;
    else
        result.outcome = already ? Outcome::AlreadyDone : Outcome::NoSuchEmployee;
    return result;
}

QString EmployeeDismissal::Result::message(const QString &numCon, bool dismissing) const
{
    switch (outcome) {
    case Outcome::Changed:
        return dismissing
            ? QStringLiteral("Se dio de baja al empleado «%1»: ya no puede registrarse, y sus "
                             "registros se conservan.")
                  .arg(numCon)
            : QStringLiteral("Se reactivó al empleado «%1»: puede registrarse de nuevo.").arg(numCon);
    case Outcome::AlreadyDone:
        return dismissing
            ? QStringLiteral("El empleado «%1» ya estaba dado de baja; no se cambió nada.").arg(numCon)
            : QStringLiteral("El empleado «%1» no está dado de baja; no se cambió nada.").arg(numCon);
    case Outcome::NoSuchEmployee:
        return QStringLiteral("Ningún empleado tiene el número de control «%1»; no se cambió nada.").arg(numCon);
    case Outcome::Failed:
        break;
    }
    return dismissing
        ? QStringLiteral("No se dio de baja al empleado «%1»: %2").arg(numCon, error.message())
        : QStringLiteral("No se reactivó al empleado «%1»: %2").arg(numCon, error.message());
}
