/*
 * Turns Spanish day names into numbers and back, and tests whether a day lies in a stretch of the
 * week that may wrap past domingo.
 */
#include "WorkingWeek.h"

#include <QStringList>

namespace {

// Decomposing splits "é" into "e" and a combining accent, and dropping the combining marks leaves
// the bare letter.
QString withoutAccents(const QString &text)
{
    QString plain;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    return plain;
}

} // namespace

std::optional<int> WorkingWeek::dayFromName(const QString &name)
{
    static const QStringList plainNames = {
        QStringLiteral("lunes"),   QStringLiteral("martes"),  QStringLiteral("miercoles"),
        QStringLiteral("jueves"),  QStringLiteral("viernes"), QStringLiteral("sabado"),
        QStringLiteral("domingo"),
    };
    const QString plain = withoutAccents(name.trimmed());
    for (int i = 0; i < plainNames.size(); ++i) {
        if (plain.compare(plainNames.at(i), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return std::nullopt;
}

QString WorkingWeek::dayName(int dayOfWeek)
{
    static const QStringList names = {
        QStringLiteral("Lunes"),   QStringLiteral("Martes"),  QStringLiteral("Miércoles"),
        QStringLiteral("Jueves"),  QStringLiteral("Viernes"), QStringLiteral("Sábado"),
        QStringLiteral("Domingo"),
    };
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? names.at(dayOfWeek - 1) : QString();
}

WorkingWeek::WorkingWeek(int firstDay, int lastDay)
    : m_first(firstDay)
    , m_last(lastDay)
{
}

bool WorkingWeek::contains(int dayOfWeek) const
{
    // Both sides count days forward from the first one; adding 7 keeps the remainder from going
    // negative. For sábado (6) to martes (2) the span is 3: domingo is 1 day on and inside,
    // miércoles is 4 and outside. Equal ends hold just that day.
    return (dayOfWeek - m_first + 7) % 7 <= (m_last - m_first + 7) % 7;
}
