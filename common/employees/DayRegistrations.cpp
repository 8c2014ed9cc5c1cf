/*
 * Looks up one employee's entry and exit for a day and gives them back as display text. The day is
 * converted once to its stored form, and the entry table and then the exit table are searched with
 * that same value. The caller's object is written only after both searches have run; a day without
 * a row gives an empty text and still counts as success.
 */
#include "DayRegistrations.h"

#include "store/FieldConversion.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "text/RegionalFormat.h"

#include <QDateTime>

namespace {
const QString numConField = QStringLiteral("NumCon");
const QString dayField = QStringLiteral("Día");

// The moment's time as it was on the clock then, in today's regional format; the
// stored text of the time only where the moment cannot be read.
QString shownTime(const StoredRecord &record, const QString &timeField)
{
    const QDateTime moment =
        QDateTime::fromString(record.values.value(QStringLiteral("Momento")).toString(), Qt::ISODate);
    if (moment.isValid())
        return RegionalFormat::longTime(moment.time());
    return record.values.value(timeField).toString();
}

bool readOne(Store &store, const QString &table, const QString &timeField, const QString &numCon,
             const QVariant &day, QString *shown, StoreError *error)
{
    const auto record = store.findFirstWith(table, numConField, numCon, dayField, day, error);
    // An empty optional means the search failed; an invalid record means it ran and found no row.
    if (!record)
        return false;
    *shown = record->isValid() ? shownTime(*record, timeField) : QString();
    return true;
}
} // namespace

bool DayRegistrations::read(Store &store, const QString &numCon, const QDate &day,
                            DayRegistrations *found, StoreError *error)
{
    QString reason;
    const auto stored = FieldConversion::toStorage(FieldKind::Moment, day, &reason);
    if (!stored) {
        if (error)
            *error = StoreError{Schema::registroEntradas(), dayField, reason};
        return false;
    }
    // Filled apart from *found, so a failure on the exit table leaves the caller's object
    // untouched.
    DayRegistrations read;
    if (!readOne(store, Schema::registroEntradas(), QStringLiteral("HoraEntrada"), numCon, *stored,
                 &read.entry, error)
        || !readOne(store, Schema::registroSalidas(), QStringLiteral("HoraSalida"), numCon, *stored,
                    &read.exit, error))
        return false;
    *found = read;
    return true;
}
