#pragma once

#include <QDateTime>
#include <QString>

// One entry or exit as it was stored. Rows written before the moment was stored
// beside the texts have only the texts the employee window showed.
struct AttendanceRegistration
{
    enum class Kind { Entry, Exit };

    QString controlNumber; // as typed at sign-in
    Kind kind = Kind::Entry;
    QDateTime moment; // with its offset or time zone; invalid when not stored
    QString shownDate;
    QString shownTime;
    bool manual = false; // entered by hand, with a reason, rather than at the clock
};
