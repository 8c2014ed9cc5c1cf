/*
 * Builds a registration once, with all its texts fixed at that moment, and maps it to a server
 * table and its fields. The entry flag alone picks the table and the time field, so the two agree.
 */
#include "ClockRegistration.h"

#include "store/FieldConversion.h"
#include "store/Schema.h"

#include <QUuid>

ClockRegistration ClockRegistration::make(bool entry, const QString &numCon, const QString &fecha,
                                          const QString &hora, const QDateTime &moment)
{
    ClockRegistration registration;
    registration.entry = entry;
    registration.numCon = numCon;
    registration.fecha = fecha;
    registration.hora = hora;
    registration.momento = FieldConversion::momentText(moment);
    // Taken from the same moment as momento, so the two cannot fall on different days: 23:59 on 5
    // March 2026 gives 2026-03-05.
    registration.dia = moment.date().toString(Qt::ISODate);
    // Made once and kept for each resend; a new one would make the same registration look like
    // another.
    registration.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return registration;
}

QString ClockRegistration::table() const
{
    return entry ? Schema::registroEntradas() : Schema::registroSalidas();
}

QString ClockRegistration::timeField() const
{
    return entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida");
}

QHash<QString, QVariant> ClockRegistration::serverValues() const
{
    return {{QStringLiteral("NumCon"), numCon},
            {QStringLiteral("Fecha"), fecha},
            {timeField(), hora},
            {QStringLiteral("Momento"), momento},
            {QStringLiteral("Día"), dia},
            {Schema::identifier(), identifier}};
}
