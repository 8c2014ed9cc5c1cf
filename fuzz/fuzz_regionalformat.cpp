// The regional time and number conversions of the new-employee and record
// windows: what a window shows reads back as the same value, a text that reads
// as a value shows as a text that reads as that value again, and no text, however
// odd, makes a conversion misbehave.
#include "FuzzInput.h"
#include "store/FieldConversion.h"
#include "text/RegionalFormat.h"

#include <cmath>
#include <cstring>

namespace {

QString describe(const QString &text, const QLocale &locale)
{
    return locale.name() + QStringLiteral(" «") + text + QStringLiteral("»");
}

void checkTime(const QTime &time, const QLocale &locale)
{
    const QString shown = RegionalFormat::longTime(time, locale);
    const auto back = RegionalFormat::parseTime(shown, locale);
    FUZZ_CHECK(back && *back == time, describe(shown, locale));

    // A time field written from that text and read again shows the same text.
    QString reason;
    const auto stored = FieldConversion::toStorage(FieldKind::Time, shown, &reason, locale);
    FUZZ_CHECK(stored, describe(shown, locale) + QStringLiteral(": ") + reason);
    FUZZ_CHECK(FieldConversion::toText(FieldKind::Time, *stored, locale) == shown, describe(shown, locale));

    const QString shortShown = locale.toString(time, QLocale::ShortFormat);
    const auto shortBack = RegionalFormat::parseTime(shortShown, locale);
    FUZZ_CHECK(shortBack && shortBack->hour() == time.hour() && shortBack->minute() == time.minute(),
               describe(shortShown, locale));
}

void checkNumber(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return;
    const QString shown = RegionalFormat::formatNumber(value, locale);
    const auto back = RegionalFormat::parseNumber(shown, locale);
    FUZZ_CHECK(back, describe(shown, locale));
    // Fifteen significant digits: as near as that allows, and stable from then on.
    FUZZ_CHECK(std::fabs(*back - value) <= std::fabs(value) * 1e-14, describe(shown, locale));
    FUZZ_CHECK(RegionalFormat::formatNumber(*back, locale) == shown, describe(shown, locale));
}

// A typed text: when a field takes it, what the field then shows is taken again
// as the same value, so that writing back an unchanged field changes nothing.
void checkTyped(const QString &text, const QLocale &locale)
{
    if (const auto time = RegionalFormat::parseTime(text, locale))
        checkTime(*time, locale);
    if (const auto number = RegionalFormat::parseNumber(text, locale)) {
        FUZZ_CHECK(std::isfinite(*number), describe(text, locale));
        checkNumber(*number, locale);
    }
    for (const FieldKind kind : {FieldKind::Time, FieldKind::Number}) {
        QString reason;
        const auto stored = FieldConversion::toStorage(kind, text, &reason, locale);
        if (!stored) {
            FUZZ_CHECK(!reason.isEmpty(), describe(text, locale));
            continue;
        }
        const QString shown = FieldConversion::toText(kind, *stored, locale);
        const auto again = FieldConversion::toStorage(kind, shown, &reason, locale);
        // A number keeps fifteen significant digits: the same shown text is what counts.
        const bool same = again
            && (kind == FieldKind::Number ? FieldConversion::toText(kind, *again, locale) == shown
                                          : *again == *stored);
        FUZZ_CHECK(same,
                   describe(text, locale)
                       + QStringLiteral(" shown as «%1», stored %2 then %3")
                             .arg(shown, stored->toString(), again ? again->toString() : reason));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QLocale &locale = pickLocale(input);
    const int h = input.byte() % 24;
    const int m = input.byte() % 60;
    const int s = input.byte() % 60;
    checkTime(QTime(h, m, s), locale);
    const std::uint64_t bits = input.integer();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    checkNumber(value, locale);
    checkTyped(QString::fromUtf8(input.rest()), locale);
    return 0;
}
