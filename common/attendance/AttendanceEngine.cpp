/*
 * Makes a row for each employee and day of the period, and each employee's totals. compute finds
 * every registration's moment with momentOf and files it under its employee and date, where keep
 * leaves the first entry and the last exit; only then can dayRow judge the days, since a night
 * shift also needs the next date. Each employee's unreadable registrations follow his days, and
 * the strays that match no employee come last. Registrations are held as pointers into the
 * request, which must stay unchanged meanwhile.
 */
#include "AttendanceEngine.h"

#include "ScheduleTime.h"
#include "WorkingWeek.h"
#include "store/TextCollation.h"
#include "text/RegionalFormat.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>

namespace {

const QString lateRemark = QStringLiteral("Retardo");
const QString earlyRemark = QStringLiteral("Salida anticipada");
const QString noExitRemark = QStringLiteral("Sin salida");
const QString noEntryRemark = QStringLiteral("Sin entrada");
const QString absenceRemark = QStringLiteral("Falta");
const QString dayOffRemark = QStringLiteral("Día no laborable");
const QString badScheduleRemark = QStringLiteral("Horario no válido");
const QString unknownRemark = QStringLiteral("Número de control no existente");
const QString unreadableRemark = QStringLiteral("Fecha ilegible");
const QString manualRemark = QStringLiteral("Registro manual");

// A part is empty when its text could not be read. Its employee still gets his rows and hours, but
// no day is judged late, early or absent.
struct Schedule
{
    std::optional<QTime> start;
    std::optional<QTime> end;
    std::optional<WorkingWeek> week;

    bool valid() const { return start && end && week; }
    // The exit that belongs to an entry is the next date's.
    bool overnight() const { return start && end && *end < *start; }
};

// Most employees share a handful of schedules, and reading a time tries several
// formats in turn: each text is read once.
using ScheduleTimes = QHash<QString, std::optional<QTime>>;

// A text that cannot be read is remembered too, as an empty time. The key is the text alone, so
// one cache serves one locale.
std::optional<QTime> timeOf(const QString &text, const QLocale &locale, ScheduleTimes &known)
{
    auto found = known.constFind(text);
    if (found == known.cend())
        found = known.insert(text, ScheduleTime::read(text, locale));
    return *found;
}

Schedule scheduleOf(const AttendanceEmployee &employee, const QLocale &locale, ScheduleTimes &known)
{
    Schedule schedule;
    schedule.start = timeOf(employee.startTime, locale, known);
    schedule.end = timeOf(employee.endTime, locale, known);
    const auto first = WorkingWeek::dayFromName(employee.firstDay);
    const auto last = WorkingWeek::dayFromName(employee.lastDay);
    if (first && last)
        schedule.week = WorkingWeek(*first, *last);
    return schedule;
}

// Qt reads a two-digit year as 19yy; the records of a time clock are recent, so the
// century is the one nearest to today.
QDate nearestCentury(QDate date, const QLocale &locale, const QDate &today)
{
    // A format with four-digit years leaves no doubt about the century, and without a valid today
    // there is nothing to compare with.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!today.isValid() || format.contains(QLatin1String("yyyy")) || !format.contains(QLatin1String("yy")))
        return date;
    // With today in 2025, 1924 becomes 2024, while 1980 stays: it is 45 years away and 2080 would
    // be 55. The strict comparison ends the loop at the nearest.
    while (qAbs(date.addYears(100).daysTo(today)) < qAbs(date.daysTo(today)))
        date = date.addYears(100);
    return date;
}

// The moment in the request's time zone, because its date there decides the day it counts for.
// Nothing means unreadable, and compute then reports the stored texts instead.
std::optional<QDateTime> momentOf(const AttendanceRegistration &registration, const AttendanceRequest &request)
{
    if (registration.moment.isValid())
        return registration.moment.toTimeZone(request.timeZone);
    // A row stored before its moment was: only the shown texts, read with the
    // formats of today's regional settings.
    const QDate date = request.locale.toDate(registration.shownDate.trimmed(), QLocale::ShortFormat);
    const auto time = RegionalFormat::parseTime(registration.shownTime, request.locale);
    if (!date.isValid() || !time)
        return std::nullopt;
    const QDateTime moment(nearestCentury(date, request.locale, request.today), *time, request.timeZone);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

// Whole minutes, cut towards zero: 5 minutes 59 seconds count as 5, so a tolerance of 5 still
// covers them. Negative when to comes before from, which dayRow relies on.
qint64 minutesBetween(const QDateTime &from, const QDateTime &to)
{
    return from.secsTo(to) / 60;
}

// What one date keeps of an employee's registrations. On a night shift the two halves belong to
// different rows: the exit to the row of the date before.
struct Day
{
    std::optional<QDateTime> entry; // the first of the day
    std::optional<QDateTime> exit;  // the last of the day
    bool entryManual = false;       // of the entry kept
    bool exitManual = false;
};

struct Registrations
{
    QHash<QDate, Day> days;
    QList<const AttendanceRegistration *> unreadable;
};

// Numbers that differ only in ways this comparison ignores are one key of the map.
struct NoCaseLess
{
    bool operator()(const QString &a, const QString &b) const
    {
        return TextCollation::compare(a, b) < 0;
    }
};

// Registrations may come in any order: entries at 08:02 and 13:10 leave 08:02, exits at 13:00 and
// 17:05 leave 17:05. Of two equal moments the first one met stays, and the manual mark changes
// only together with its moment.
void keep(Day &day, const AttendanceRegistration &registration, const QDateTime &moment)
{
    if (registration.kind == AttendanceRegistration::Kind::Entry) {
        if (!day.entry || moment < *day.entry) {
            day.entry = moment;
            day.entryManual = registration.manual;
        }
    } else if (!day.exit || moment > *day.exit) {
        day.exit = moment;
        day.exitManual = registration.manual;
    }
}

// Fills the raw fields alone, so that the report shows the texts as stored, under entry or exit by
// the registration's kind.
AttendanceRow unreadableRow(const AttendanceRegistration &registration)
{
    AttendanceRow row;
    row.controlNumber = registration.controlNumber;
    row.rawDate = registration.shownDate;
    (registration.kind == AttendanceRegistration::Kind::Entry ? row.rawEntry : row.rawExit) =
        registration.shownTime;
    row.remarks << unreadableRemark;
    if (registration.manual)
        row.remarks << manualRemark;
    return row;
}

// The schedule's moments of a day, the same for every employee with that schedule:
// building a moment in a time zone cost more than all the rest of a day's row.
class ScheduledMoments
{
public:
    explicit ScheduledMoments(const QTimeZone &zone)
        : m_zone(zone)
    {
    }

    // The reference stays good while more moments are added, since std::map does not move its
    // elements; a container that does would break dayRow's use of it.
    const QDateTime &at(const QDate &date, const QTime &time)
    {
        const std::pair<qint64, int> key{date.toJulianDay(), time.msecsSinceStartOfDay()};
        auto known = m_known.find(key);
        if (known == m_known.end())
            known = m_known.emplace(key, QDateTime(date, time, m_zone)).first;
        return known->second;
    }

private:
    QTimeZone m_zone;
    std::map<std::pair<qint64, int>, QDateTime> m_known;
};

// Builds the row of one date and adds it to the employee's totals, so it must run exactly once per
// employee and date.
AttendanceRow dayRow(const AttendanceEmployee &employee, const Schedule &schedule,
                     const Registrations &registrations, const QDate &date, const AttendanceRequest &request,
                     ScheduledMoments &scheduled, AttendanceTotals &totals)
{
    AttendanceRow row;
    row.controlNumber = employee.controlNumber;
    row.name = employee.name;
    row.date = date;
    row.employeeDay = true;

    // For 22:00 to 06:00, the row of the 10th takes the entry of the 10th and the exit of the
    // 11th; an exit on the 10th belongs to the row of the 9th. The two times are enough for this,
    // even when the week is unusable.
    const bool overnight = schedule.overnight();
    const QDate exitDate = overnight ? date.addDays(1) : date;
    const auto today = registrations.days.constFind(date);
    const auto exitDay = registrations.days.constFind(exitDate);
    const std::optional<QDateTime> entry = today != registrations.days.cend() ? today->entry : std::nullopt;
    const std::optional<QDateTime> exit = exitDay != registrations.days.cend() ? exitDay->exit
                                                                               : std::nullopt;
    if (entry)
        row.entry = *entry;
    if (exit)
        row.exit = *exit;
    // An exit before the entry, say 07:00 and 09:00 on a day shift, leaves the hours unset instead
    // of negative.
    if (entry && exit && *entry <= *exit)
        row.workedMinutes = minutesBetween(*entry, *exit);

    // valid comes first because it guards the week's dereference. A night shift is judged by the
    // weekday it begins on.
    const bool working = schedule.valid() && schedule.week->contains(date.dayOfWeek());
    const int tolerance = request.toleranceMinutes;
    if (working && entry) {
        // Past the tolerance the whole delay counts, not just the excess: with 10 minutes allowed,
        // 10 late records nothing and 12 records 12.
        const qint64 late = minutesBetween(scheduled.at(date, *schedule.start), *entry);
        if (late > tolerance) {
            row.lateMinutes = late;
            row.remarks << lateRemark;
        }
    }
    if (working && exit) {
        const QDateTime &scheduledEnd = scheduled.at(exitDate, *schedule.end);
        const qint64 early = minutesBetween(*exit, scheduledEnd);
        // One difference serves both cases: leaving at 17:30 when the schedule ends at 17:00 makes
        // early -30 and extra 30. Extra time is counted without a remark.
        const qint64 extra = -early;
        if (early > tolerance) {
            row.earlyMinutes = early;
            row.remarks << earlyRemark;
        } else if (extra > tolerance) {
            row.extraMinutes = extra;
        }
    }
    // Whoever is still at work today has not yet missed the exit.
    const bool missingExit = entry && !exit && exitDate < request.today;
    if (missingExit)
        row.remarks << noExitRemark;
    if (exit && !entry)
        row.remarks << noEntryRemark;
    // A dismissed employee is expected no more after his last day.
    const bool employed = !employee.dismissed.isValid() || date <= employee.dismissed;
    // Today is left out, as the employee may still arrive. The day of dismissal itself can still
    // be an absence.
    const bool absent = working && employed && !entry && !exit && date < request.today;
    if (absent)
        row.remarks << absenceRemark;
    if (schedule.valid() && !working && (entry || exit))
        row.remarks << dayOffRemark;
    if (!schedule.valid())
        row.remarks << badScheduleRemark;
    // entry and exit are set only when their iterators found a day, so testing them first guards
    // the dereferences.
    if ((entry && today->entryManual) || (exit && exitDay->exitManual))
        row.remarks << manualRemark;

    // A lone entry or exit counts as a day worked, though it adds no minutes.
    if (entry || exit)
        ++totals.daysWorked;
    totals.workedMinutes += row.workedMinutes.value_or(0);
    if (row.lateMinutes > 0) {
        ++totals.lateArrivals;
        totals.lateMinutes += row.lateMinutes;
    }
    totals.absences += absent ? 1 : 0;
    totals.missingExits += missingExit ? 1 : 0;
    totals.extraMinutes += row.extraMinutes;
    return row;
}

} // namespace

AttendanceReport AttendanceEngine::compute(const AttendanceRequest &request)
{
    // The other overload returns nothing only when a progress callback asks it to stop; with an
    // empty one the dereference holds.
    return *compute(request, AttendanceProgress());
}

std::optional<AttendanceReport> AttendanceEngine::compute(const AttendanceRequest &request,
                                                          const AttendanceProgress &progress)
{
    AttendanceReport report;
    // Registrations join their employee as the finds do: the number as typed, its
    // letters without regard to case.
    std::map<QString, qsizetype, NoCaseLess> employeeAt;
    // emplace keeps the first of two employees whose numbers compare equal, so the registrations
    // go to that one.
    for (qsizetype i = 0; i < request.employees.size(); ++i)
        employeeAt.emplace(request.employees.at(i).controlNumber, i);

    // Runs parallel to request.employees: the same index is the same employee.
    QList<Registrations> byEmployee(request.employees.size());
    struct Stray
    {
        const AttendanceRegistration *registration;
        std::optional<QDateTime> moment;
    };
    QList<Stray> strays;
    // A period repeats the same few numbers many times over, and the comparison that
    // joins them was the costliest part of the join: each number as typed is looked
    // up once. -1: no employee has it.
    QHash<QString, qsizetype> joined;
    // The cache tells apart what the map does not: a number typed in two cases takes two entries
    // here, both leading to the same employee.
    const auto employeeOf = [&](const QString &number) {
        const auto known = joined.constFind(number);
        if (known != joined.cend())
            return *known;
        const auto found = employeeAt.find(number);
        const qsizetype at = found == employeeAt.end() ? -1 : found->second;
        joined.insert(number, at);
        return at;
    };
    // Taken by reference, because the lists keep the address of the request's own element.
    for (const AttendanceRegistration &registration : request.registrations) {
        const auto moment = momentOf(registration, request);
        const qsizetype at = employeeOf(registration.controlNumber);
        if (at < 0) {
            // A stray outside the period is dropped; an unreadable one has no date to test, so it
            // is reported.
            if (!moment || (moment->date() >= request.from && moment->date() <= request.to))
                strays.append({&registration, moment});
            continue;
        }
        Registrations &own = byEmployee[at];
        // No test of the period here: the exit of a night shift begun on the last day falls on the
        // day after it. Dates that dayRow does not ask for simply make no row.
        if (moment)
            keep(own.days[moment->date()], registration, *moment);
        else
            own.unreadable.append(&registration);
    }

    ScheduledMoments scheduled(request.timeZone);
    ScheduleTimes scheduleTimes;
    // An invalid or reversed period counts as 0 days, and the loop over dates makes no pass then
    // either.
    const qint64 days = request.from.isValid() && request.to >= request.from
        ? request.from.daysTo(request.to) + 1
        : 0;
    // Room for the day rows and strays; employees' unreadable registrations may still make the
    // list grow.
    report.rows.reserve(request.employees.size() * days + strays.size());
    const qint64 totalDays = days * request.employees.size();
    qint64 daysDone = 0;
    for (qsizetype i = 0; i < request.employees.size(); ++i) {
        const AttendanceEmployee &employee = request.employees.at(i);
        const Schedule schedule = scheduleOf(employee, request.locale, scheduleTimes);
        AttendanceTotals totals;
        totals.controlNumber = employee.controlNumber;
        totals.name = employee.name;
        for (QDate date = request.from; date.isValid() && date <= request.to; date = date.addDays(1)) {
            report.rows.append(
                dayRow(employee, schedule, byEmployee.at(i), date, request, scheduled, totals));
            // The tests stand in this order so that days are counted only when there is a
            // callback, and it is called once every progressStep days. When it answers false, the
            // rows made so far are given up.
            if (progress && ++daysDone % progressStep == 0 && !progress(daysDone, totalDays))
                return std::nullopt;
        }
        // Without a date they fit no day's row, and they leave the totals untouched.
        for (const AttendanceRegistration *registration : byEmployee.at(i).unreadable) {
            AttendanceRow row = unreadableRow(*registration);
            // The employee's own number replaces the one typed, which may differ in case.
            row.controlNumber = employee.controlNumber;
            row.name = employee.name;
            report.rows.append(row);
        }
        report.totals.append(totals);
    }

    // By number, then by moment, with unreadable ones after the readable ones of the same number.
    // The stable sort leaves ties in the request's order.
    std::stable_sort(strays.begin(), strays.end(), [](const Stray &a, const Stray &b) {
        const int byNumber =
            TextCollation::compare(a.registration->controlNumber, b.registration->controlNumber);
        if (byNumber != 0)
            return byNumber < 0;
        if (a.moment && b.moment)
            return *a.moment < *b.moment;
        return a.moment && !b.moment;
    });
    for (const Stray &stray : strays) {
        AttendanceRow row;
        if (stray.moment) {
            row.controlNumber = stray.registration->controlNumber;
            row.date = stray.moment->date();
            (stray.registration->kind == AttendanceRegistration::Kind::Entry ? row.entry : row.exit) =
                *stray.moment;
        } else {
            row = unreadableRow(*stray.registration);
        }
        // Goes ahead of the unreadable remark that the row may already carry.
        row.remarks.prepend(unknownRemark);
        if (stray.registration->manual)
            row.remarks << manualRemark;
        report.rows.append(row);
    }
    // Reports the full count, which the steps above reach only when it is a multiple of
    // progressStep. Answering false even here discards the report.
    if (progress && !progress(totalDays, totalDays))
        return std::nullopt;
    return report;
}
