#pragma once

#include "FieldKind.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Between what callers give and read (texts in the regional format, or QTime,
// QDateTime and double values) and what the store keeps for each kind: QString
// for text, ISO 8601 text for time, double for number, qint64 ten-thousandths
// for amount, ISO 8601 text for moment. A null QVariant is a field with no value.
class FieldConversion
{
public:
    // A value for a field of the given kind, or nothing with the reason.
    static std::optional<QVariant> toStorage(FieldKind kind, const QVariant &value, QString *reason,
                                             const QLocale &locale = QLocale::system());
    // What the field reads as.
    static QString toText(FieldKind kind, const QVariant &stored,
                          const QLocale &locale = QLocale::system());
    // The local date and time with its offset from UTC, "2026-12-24T08:02:11-06:00".
    static QString momentText(const QDateTime &moment);
};
