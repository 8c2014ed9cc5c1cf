#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// A schedule time as tbDatos holds it (HoraEntrada, HoraSalida): ISO 8601, or the
// locale's own form where a field was edited by hand. Nothing for an empty text or
// one that is no time.
namespace ScheduleTime {
std::optional<QTime> read(const QString &text, const QLocale &locale = QLocale());
}
