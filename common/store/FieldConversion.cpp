/*
 * Turns what a caller gives for a field into the one form stored for its kind, and turns the
 * stored form back into the text shown. toStorage has three outcomes: a filled QVariant, a null
 * QVariant for a field with no value, or nothing at all together with a reason in Spanish. Times
 * and moments go through the two helpers above it, which write to the reason unchecked, so
 * toStorage hands them a valid pointer. The stored forms do not depend on the locale; it matters
 * just while a text is parsed or shown.
 */
#include "FieldConversion.h"

#include "text/Money.h"
#include "text/RegionalFormat.h"

#include <QDateTime>

#include <cmath>

namespace {

// Gives "08:02:11" for a time alone and "2026-12-24T08:02:11" for a date with a time. The T is
// what toText later tells the two apart by.
std::optional<QVariant> timeFromText(const QString &text, QString *reason, const QLocale &locale)
{
    if (const auto time = RegionalFormat::parseTime(text, locale))
        return QVariant(time->toString(QStringLiteral("HH:mm:ss")));
    const QString trimmed = text.trimmed();
    QDateTime moment = locale.toDateTime(trimmed, QLocale::ShortFormat);
    // A field holding a date and time shows it as the short date and the long time
    // (toText); that text has to read back as the same moment.
    if (!moment.isValid())
        moment = locale.toDateTime(trimmed,
                                   locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                                       + RegionalFormat::longTimeFormat(locale));
    // A moment read from text is kept as local clock time, without an offset; momentText is the
    // form that has one.
    if (moment.isValid())
        return QVariant(moment.toString(Qt::ISODate));
    *reason = QStringLiteral("«%1» no es una hora").arg(text);
    return std::nullopt;
}

// A moment keeps its offset from UTC, so that it names one instant even when the
// machine's time zone changes, and a span across a daylight-saving change is
// the time that really passed.
std::optional<QVariant> momentFromValue(const QVariant &value, QString *reason)
{
    // A typed null string counts as no value, like an invalid QVariant. An empty text that is not
    // null goes on to the parse below and is refused.
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.isNull()))
        return QVariant(); // no value: records from before moments were kept
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return QVariant(FieldConversion::momentText(value.toDateTime()));
    // A date alone stays ten characters long, with no midnight or offset made up for it.
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return QVariant(value.toDate().toString(Qt::ISODate));
    if (value.typeId() == QMetaType::QString) {
        // Only what was already written in stored form, as a copy between databases gives it.
        const QString text = value.toString();
        // The text is checked but kept as it came, so an offset written on another machine
        // survives the copy.
        if (QDate::fromString(text, Qt::ISODate).isValid()
            || QDateTime::fromString(text, Qt::ISODate).isValid())
            return QVariant(text);
        *reason = QStringLiteral("«%1» no es una fecha ISO 8601").arg(text);
        return std::nullopt;
    }
    *reason = QStringLiteral("valor de tipo no admitido");
    return std::nullopt;
}

} // namespace

// The moment must be valid: an invalid one would give just an offset with no date before it.
QString FieldConversion::momentText(const QDateTime &moment)
{
    // Qt gives seconds: -21600 becomes -360 minutes, written "-06:00"; 19800 becomes 330,
    // "+05:30". The sign is taken apart because -30 minutes has zero hours, which could not carry
    // it.
    const int offset = moment.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + sign
        + QStringLiteral("%1:%2")
              .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QVariant> FieldConversion::toStorage(FieldKind kind, const QVariant &value,
                                                   QString *reason, const QLocale &locale)
{
    QString dummy;
    // Callers that do not want the reason may pass null.
    if (!reason)
        reason = &dummy;
    const bool isText = value.typeId() == QMetaType::QString;
    switch (kind) {
    case FieldKind::Text: {
        if (!value.isValid() || value.isNull())
            return QVariant(); // no value
        // A null QString would be stored as no value; the empty text is a value.
        const QString text = value.toString();
        return QVariant(text.isNull() ? QStringLiteral("") : text);
    }
    case FieldKind::Time:
        // An invalid QTime or QDateTime matches no branch and ends at the refusal after the
        // switch, and so does an invalid QVariant.
        if (value.typeId() == QMetaType::QTime && value.toTime().isValid())
            return QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss")));
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return QVariant(value.toDateTime().toString(Qt::ISODate));
        if (isText)
            return timeFromText(value.toString(), reason, locale);
        break;
    case FieldKind::Number:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong) {
            const double d = value.toDouble();
            // NaN and the infinities are not stored; they fall through to the refusal at the end.
            if (std::isfinite(d))
                return QVariant(d);
        }
        if (isText) {
            if (const auto d = RegionalFormat::parseNumber(value.toString(), locale))
                return QVariant(*d);
            *reason = QStringLiteral("«%1» no es un número").arg(value.toString());
            return std::nullopt;
        }
        break;
    case FieldKind::Amount:
        // Amounts come in as text alone. A double is refused, since it cannot hold a value such as
        // 0.1 exactly.
        if (isText) {
            if (const auto money = Money::fromText(value.toString(), locale))
                return QVariant(qint64(money->units()));
            *reason = QStringLiteral("«%1» no es una cantidad").arg(value.toString());
            return std::nullopt;
        }
        break;
    case FieldKind::Moment:
        return momentFromValue(value, reason);
    case FieldKind::Identifier:
        if (!value.isValid() || value.isNull())
            return QVariant();
        // Two records with an empty identifier could not be told apart, so the empty text is
        // refused, while no value is allowed.
        if (isText && !value.toString().isEmpty())
            return QVariant(value.toString());
        *reason = QStringLiteral("un identificador es un texto no vacío");
        return std::nullopt;
    }
    *reason = QStringLiteral("valor de tipo no admitido");
    return std::nullopt;
}

QString FieldConversion::toText(FieldKind kind, const QVariant &stored, const QLocale &locale)
{
    switch (kind) {
    case FieldKind::Text:
        return stored.isNull() ? QString() : stored.toString();
    case FieldKind::Time: {
        if (stored.isNull())
            return QString();
        const QString iso = stored.toString();
        if (iso.contains(QLatin1Char('T'))) {
            const QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
            return RegionalFormat::shortDate(moment.date(), locale) + QLatin1Char(' ')
                + RegionalFormat::longTime(moment.time(), locale);
        }
        return RegionalFormat::longTime(QTime::fromString(iso, QStringLiteral("HH:mm:ss")), locale);
    }
    case FieldKind::Number:
        return stored.isNull() ? QString() : RegionalFormat::formatNumber(stored.toDouble(), locale);
    case FieldKind::Amount:
        // An amount without a value reads as zero; the other kinds read as an empty text.
        return Money::fromUnits(stored.isNull() ? 0 : stored.toLongLong()).toText(locale);
    case FieldKind::Moment:
    case FieldKind::Identifier:
        return stored.isNull() ? QString() : stored.toString();
    }
    // The switch has no default, so a compiler can warn about a kind added without a case here.
    return QString();
}
