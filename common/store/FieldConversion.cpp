#include "FieldConversion.h"

#include "text/Money.h"
#include "text/RegionalFormat.h"

#include <QDateTime>

#include <cmath>

namespace {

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
    if (moment.isValid())
        return QVariant(moment.toString(Qt::ISODate));
    *reason = QStringLiteral("«%1» no es una hora").arg(text);
    return std::nullopt;
}

} // namespace

std::optional<QVariant> FieldConversion::toStorage(FieldKind kind, const QVariant &value,
                                                   QString *reason, const QLocale &locale)
{
    QString dummy;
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
        if (isText) {
            if (const auto money = Money::fromText(value.toString(), locale))
                return QVariant(qint64(money->units()));
            *reason = QStringLiteral("«%1» no es una cantidad").arg(value.toString());
            return std::nullopt;
        }
        break;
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
        return Money::fromUnits(stored.isNull() ? 0 : stored.toLongLong()).toText(locale);
    }
    return QString();
}
