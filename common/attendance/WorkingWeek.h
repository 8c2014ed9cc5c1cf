#pragma once

#include <QString>

#include <optional>

// The days of a schedule, De(día) to A(día), as tbDatos writes them in Spanish.
class WorkingWeek
{
public:
    // 1 (lunes) to 7 (domingo), as QDate::dayOfWeek; letter case and accents do
    // not count ("miercoles" is "Miércoles"). Nothing for a text that is no day.
    static std::optional<int> dayFromName(const QString &name);
    static QString dayName(int dayOfWeek); // "Lunes" ... "Domingo"

    WorkingWeek(int firstDay, int lastDay);
    // Inclusive, round the end of the week: sábado to martes holds domingo.
    bool contains(int dayOfWeek) const;

private:
    int m_first;
    int m_last;
};
