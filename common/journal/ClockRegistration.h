#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// One registration as the time clock makes it: the shown texts, the moment and
// its day in stored form, and the identifier made here, by which the server
// knows the registration when it is sent again. The same on the server and in
// the clock's journal.
struct ClockRegistration
{
    bool entry = true; // an entry, or an exit
    QString numCon;    // as typed at sign-in
    QString fecha;     // the shown date
    QString hora;      // the shown time
    QString momento;   // ISO 8601 with the UTC offset
    QString dia;       // ISO 8601 local date
    QString identifier;

    // A registration of that moment with a fresh identifier.
    static ClockRegistration make(bool entry, const QString &numCon, const QString &fecha,
                                  const QString &hora, const QDateTime &moment);

    QString table() const;     // tbRegistroEntradas or tbRegistroSalidas
    QString timeField() const; // HoraEntrada or HoraSalida
    // The server record's values, in stored form.
    QHash<QString, QVariant> serverValues() const;
};
