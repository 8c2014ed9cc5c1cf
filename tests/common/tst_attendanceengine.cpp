/*
 * Builds attendance requests by hand, runs them through AttendanceEngine::compute() and compares
 * the rows and totals. Small helpers make the registrations, and render() flattens a row into one
 * line of text, so an expected day is a single string. The days() table holds the rules for one
 * employee's days; the tests after it cover tolerance, totals, unknown numbers, progress with
 * cancelling, and dismissal. Each request states its own "today" and time zone, so no result
 * depends on when or where the tests run.
 */
#include "TestFolders.h"
#include "attendance/AttendanceEngine.h"
#include "text/RegionalFormat.h"

#include <QTest>
#include <QTimeZone>

// Lets the list be a test data column, which goes through QVariant. The macro has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<AttendanceRegistration>)

class TestAttendanceEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void days_data();
    void days();
    void toleranceOfTheRequest_data();
    void toleranceOfTheRequest();
    void totals();
    void unknownNumbersKeepEveryRegistration();
    void progressCountsDaysAndCancels_data();
    void progressCountsDaysAndCancels();
    void dismissalEndsTheAbsences_data();
    void dismissalEndsTheAbsences();
};

namespace {

// A zone with clock changes, which the two night shifts in March and October rely on. days()
// checks that the system knows it.
const QTimeZone madrid("Europe/Madrid");

using Kind = AttendanceRegistration::Kind;

// Takes a text such as "2026-12-21T08:10": the first ten characters are the date, and what follows
// the T is the time without seconds. A text in another form gives an invalid moment, not an error.
AttendanceRegistration at(const QString &number, Kind kind, const QString &localMoment)
{
    AttendanceRegistration registration;
    registration.controlNumber = number;
    registration.kind = kind;
    registration.moment = QDateTime(QDate::fromString(localMoment.left(10), Qt::ISODate),
                                    QTime::fromString(localMoment.mid(11), QStringLiteral("HH:mm")),
                                    madrid);
    return registration;
}

// Uses the same number as employee(), so the registration belongs to the employee under test; at()
// is for other numbers or spellings.
AttendanceRegistration in(const QString &localMoment)
{
    return at(QStringLiteral("AB1"), Kind::Entry, localMoment);
}

AttendanceRegistration out(const QString &localMoment)
{
    return at(QStringLiteral("AB1"), Kind::Exit, localMoment);
}

// The same, entered by hand with a reason.
AttendanceRegistration byHand(AttendanceRegistration registration)
{
    // The parameter is a copy, so the registration passed in stays unmarked.
    registration.manual = true;
    return registration;
}

// A row stored with the texts the window showed, and no moment.
AttendanceRegistration shown(Kind kind, const QString &date, const QString &time)
{
    AttendanceRegistration registration;
    registration.controlNumber = QStringLiteral("AB1");
    registration.kind = kind;
    // The moment is left invalid, so the engine has only these texts to go by and must parse them
    // with the request's locale.
    registration.shownDate = date;
    registration.shownTime = time;
    return registration;
}

// The list needs four entries in this order: entry time, exit time, first working day, last
// working day. The dismissal date is left unset, which means still employed.
AttendanceEmployee employee(const QStringList &schedule)
{
    return {QStringLiteral("AB1"), QStringLiteral("Ana"), schedule.at(0),
            schedule.at(1),        schedule.at(2),        schedule.at(3)};
}

// Number, name, date (or "?" and the stored text), entry, exit, minutes worked,
// late, early and extra minutes, remarks.
QString render(const AttendanceRow &row)
{
    // The stored text appears only when there is no valid moment, so an expected "16:00:00" with
    // seconds shows that it was never parsed.
    const auto time = [](const QDateTime &moment, const QString &raw) {
        return moment.isValid() ? moment.toString(QStringLiteral("HH:mm")) : raw;
    };
    // A late day comes out as "AB1|Ana|2026-12-21|08:11|16:00|469|11|0|0|Retardo". Worked minutes
    // that are unknown give "-", which keeps them apart from a worked time of 0.
    return QStringList{row.controlNumber,
                       row.name,
                       row.date.isValid() ? row.date.toString(Qt::ISODate) : QLatin1Char('?') + row.rawDate,
                       time(row.entry, row.rawEntry),
                       time(row.exit, row.rawExit),
                       row.workedMinutes ? QString::number(*row.workedMinutes) : QStringLiteral("-"),
                       QString::number(row.lateMinutes),
                       QString::number(row.earlyMinutes),
                       QString::number(row.extraMinutes),
                       row.remarks.join(QLatin1String(", "))}
        .join(QLatin1Char('|'));
}

QStringList renderAll(const QList<AttendanceRow> &rows)
{
    QStringList lines;
    for (const AttendanceRow &row : rows)
        lines << render(row);
    return lines;
}

// Eight hours, or 480 minutes. The times have seconds here, while other schedules below are
// written "08:00"; both forms must be read.
const QStringList dayShift = {QStringLiteral("08:00:00"), QStringLiteral("16:00:00"),
                              QStringLiteral("Lunes"), QStringLiteral("Viernes")};
// The exit is earlier than the entry, so the shift ends on the following date. Monday to Sunday
// leaves no day off.
const QStringList nightShift = {QStringLiteral("22:00:00"), QStringLiteral("06:00:00"),
                                QStringLiteral("Lunes"), QStringLiteral("Domingo")};

} // namespace

void TestAttendanceEngine::days_data()
{
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<QList<AttendanceRegistration>>("registrations");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected");

    using Registrations = QList<AttendanceRegistration>;
    // Real weekdays of one week, since the schedules go by day names. Thursday serves as "today"
    // in most rows, which makes Monday a day that is over.
    const QDate monday(2026, 12, 21);
    const QDate sunday(2026, 12, 27);
    const QDate thursday(2026, 12, 24);
    const QString c = QStringLiteral("C");

    // The limit itself is still allowed: ten minutes late with a tolerance of ten counts as 0 and
    // gets no remark. The worked time is nevertheless the real one, 470 and not 480.
    QTest::newRow("late by exactly the tolerance")
        << dayShift << Registrations{in("2026-12-21T08:10"), out("2026-12-21T16:00")} << monday
        << monday << thursday << c << QStringList{"AB1|Ana|2026-12-21|08:10|16:00|470|0|0|0|"};
    // Past the tolerance the whole delay counts, 11 minutes and not the 1 beyond the limit.
    QTest::newRow("late by a minute more")
        << dayShift << Registrations{in("2026-12-21T08:11"), out("2026-12-21T16:00")} << monday << monday
        << thursday << c << QStringList{"AB1|Ana|2026-12-21|08:11|16:00|469|11|0|0|Retardo"};
    // Early exits follow the same rule: 15:49 is 11 minutes before 16:00, and all 11 are counted.
    QTest::newRow("early exit") << dayShift
                                << Registrations{in("2026-12-21T08:00"), out("2026-12-21T15:49")}
                                << monday << monday << thursday << c
                                << QStringList{"AB1|Ana|2026-12-21|08:00|15:49|469|0|11|0|Salida anticipada"};
    QTest::newRow("exit early by exactly the tolerance")
        << dayShift << Registrations{in("2026-12-21T08:00"), out("2026-12-21T15:50")} << monday
        << monday << thursday << c << QStringList{"AB1|Ana|2026-12-21|08:00|15:50|470|0|0|0|"};
    // Overtime adds minutes but no remark: 17:30 is 90 minutes after the end of the shift.
    QTest::newRow("overtime") << dayShift
                              << Registrations{in("2026-12-21T08:00"), out("2026-12-21T17:30")}
                              << monday << monday << thursday << c
                              << QStringList{"AB1|Ana|2026-12-21|08:00|17:30|570|0|0|90|"};
    // Ten minutes over are within the tolerance, so they show in the 490 worked but not as extra.
    QTest::newRow("overtime by exactly the tolerance")
        << dayShift << Registrations{in("2026-12-21T08:00"), out("2026-12-21T16:10")} << monday
        << monday << thursday << c << QStringList{"AB1|Ana|2026-12-21|08:00|16:10|490|0|0|0|"};
    QTest::newRow("late and early")
        << dayShift << Registrations{in("2026-12-21T09:00"), out("2026-12-21T15:00")} << monday
        << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|09:00|15:00|360|60|60|0|Retardo, Salida anticipada"};
    // Without an exit the worked time is unknown, not zero. The day is over, so the gap gets a
    // remark.
    QTest::newRow("missing exit") << dayShift << Registrations{in("2026-12-21T08:00")} << monday
                                  << monday << thursday << c
                                  << QStringList{"AB1|Ana|2026-12-21|08:00||-|0|0|0|Sin salida"};
    // The same registration as above, but on the current day: the exit may still come, so there is
    // no remark.
    QTest::newRow("still at work today")
        << dayShift << Registrations{in("2026-12-24T08:00")} << thursday << thursday << thursday
        << c << QStringList{"AB1|Ana|2026-12-24|08:00||-|0|0|0|"};
    QTest::newRow("exit with no entry")
        << dayShift << Registrations{out("2026-12-21T16:00")} << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21||16:00|-|0|0|0|Sin entrada"};
    // Only the 23rd is over. The 24th is today and the 25th is still ahead, so neither can be an
    // absence, though both keep a row.
    QTest::newRow("absence, and today not yet one")
        << dayShift << Registrations{} << QDate(2026, 12, 23) << QDate(2026, 12, 25) << thursday << c
        << QStringList{"AB1|Ana|2026-12-23|||-|0|0|0|Falta", "AB1|Ana|2026-12-24|||-|0|0|0|",
                       "AB1|Ana|2026-12-25|||-|0|0|0|"};
    // On a Saturday the time worked counts, but 09:00 isn't late nor 12:00 early, as no schedule
    // applies. The Sunday without registrations is no absence.
    QTest::newRow("registrations on a day off")
        << dayShift << Registrations{in("2026-12-26T09:00"), out("2026-12-26T12:00")}
        << QDate(2026, 12, 26) << sunday << QDate(2026, 12, 28) << c
        << QStringList{"AB1|Ana|2026-12-26|09:00|12:00|180|0|0|0|Día no laborable",
                       "AB1|Ana|2026-12-27|||-|0|0|0|"};
    // The exit at 06:00 on the 21st ends the night before and must not close this shift. From
    // 22:05 to 05:40 makes 455 minutes; the 5 late are within the tolerance, the 20 early are not.
    QTest::newRow("night shift across midnight")
        << nightShift
        << Registrations{out("2026-12-21T06:00"), in("2026-12-21T22:05"), out("2026-12-22T05:40")}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|22:05|05:40|455|0|20|0|Salida anticipada"};
    // An exit earlier than the entry can't be its pair, even though both fall on the same date.
    QTest::newRow("night shift's missing exit")
        << nightShift << Registrations{in("2026-12-21T22:00"), out("2026-12-21T06:00")} << monday
        << monday << thursday << c << QStringList{"AB1|Ana|2026-12-21|22:00||-|0|0|0|Sin salida"};
    // The shift began yesterday but ends today, so its exit isn't missing yet.
    QTest::newRow("night shift into today")
        << nightShift << Registrations{in("2026-12-23T22:00")} << QDate(2026, 12, 23)
        << QDate(2026, 12, 23) << thursday << c << QStringList{"AB1|Ana|2026-12-23|22:00||-|0|0|0|"};
    // The clocks go forward an hour at 02:00 on 29 March and back at 03:00 on 25 October.
    QTest::newRow("night shift, clocks forward")
        << nightShift << Registrations{in("2026-03-28T22:00"), out("2026-03-29T06:00")}
        << QDate(2026, 3, 28) << QDate(2026, 3, 28) << thursday << c
        << QStringList{"AB1|Ana|2026-03-28|22:00|06:00|420|0|0|0|"};
    // Worked time is real elapsed time: the same clock times give 540 minutes here and 420 in
    // spring. Lateness and overtime go by the clock, so the hour more or less isn't counted as
    // either.
    QTest::newRow("night shift, clocks back")
        << nightShift << Registrations{in("2026-10-24T22:00"), out("2026-10-25T06:00")}
        << QDate(2026, 10, 24) << QDate(2026, 10, 24) << thursday << c
        << QStringList{"AB1|Ana|2026-10-24|22:00|06:00|540|0|0|0|"};

    // The last day comes before the first in the week, so the working days run over the weekend:
    // Saturday, Sunday, Monday and Tuesday.
    const QStringList wrapped = {QStringLiteral("08:00"), QStringLiteral("16:00"),
                                 QStringLiteral("Sábado"), QStringLiteral("Martes")};
    const QStringList wrappedWeek = {
        "AB1|Ana|2026-12-21|||-|0|0|0|Falta", "AB1|Ana|2026-12-22|||-|0|0|0|Falta",
        "AB1|Ana|2026-12-23|||-|0|0|0|",      "AB1|Ana|2026-12-24|||-|0|0|0|",
        "AB1|Ana|2026-12-25|||-|0|0|0|",      "AB1|Ana|2026-12-26|||-|0|0|0|Falta",
        "AB1|Ana|2026-12-27|||-|0|0|0|Falta"};
    // Today is the Monday after, so the whole week is over and each working day in it is an
    // absence.
    QTest::newRow("wrapped week") << wrapped << Registrations{} << monday << sunday
                                  << QDate(2026, 12, 28) << c << wrappedWeek;
    // Expects the very same rows as above, so case and accents must make no difference.
    QTest::newRow("day names without accents or case")
        << QStringList{"08:00", "16:00", "sabado", "MARTES"} << Registrations{} << monday << sunday
        << QDate(2026, 12, 28) << c << wrappedWeek;
    // Both names mean Wednesday, which makes a working week of one day. Tuesday's entry therefore
    // falls on a day off, and it still lacks its exit.
    QTest::newRow("day names with accents, in other case")
        << QStringList{"08:00", "16:00", "miércoles", "MIERCOLES"}
        << Registrations{in("2026-12-22T08:00")} << QDate(2026, 12, 22) << QDate(2026, 12, 23)
        << thursday << c
        << QStringList{"AB1|Ana|2026-12-22|08:00||-|0|0|0|Sin salida, Día no laborable",
                       "AB1|Ana|2026-12-23|||-|0|0|0|Falta"};
    // With an unreadable day name no day can be called working or free. So Monday is no absence,
    // and 09:00 on Tuesday isn't late; each row says instead that the schedule is invalid.
    QTest::newRow("a name that is no day")
        << QStringList{"08:00", "16:00", "Lunes", "Finde"}
        << Registrations{in("2026-12-22T09:00"), out("2026-12-22T12:00")} << monday
        << QDate(2026, 12, 22) << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|||-|0|0|0|Horario no válido",
                       "AB1|Ana|2026-12-22|09:00|12:00|180|0|0|0|Horario no válido"};
    // One missing time invalidates the schedule as a whole: the entry at 09:00 isn't measured
    // against the 08:00 that is there. The missing exit is still noted, since that needs no
    // schedule.
    QTest::newRow("a missing schedule time")
        << QStringList{"08:00", "", "Lunes", "Viernes"} << Registrations{in("2026-12-21T09:00")}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|09:00||-|0|0|0|Sin salida, Horario no válido"};
    // Registrations match whatever their letter case, and the row shows the number as the employee
    // has it.
    QTest::newRow("number typed in other letter case")
        << dayShift
        << Registrations{at("ab1", Kind::Entry, "2026-12-21T08:30"),
                         at("Ab1", Kind::Exit, "2026-12-21T16:00")}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|08:30|16:00|450|30|0|0|Retardo"};
    // The earliest entry and the latest exit count, whatever their order in the list: 08:05 to
    // 16:00 is 475 minutes. Taking the first one listed, 08:30, would have made the day late.
    QTest::newRow("a second entry and exit of the day")
        << dayShift
        << Registrations{at("ab1", Kind::Entry, "2026-12-21T08:30"), in("2026-12-21T08:05"),
                         out("2026-12-21T16:00"), at("aB1", Kind::Exit, "2026-12-21T12:00")}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|08:05|16:00|475|0|0|0|"};
    // A number with no employee gets a row of its own after the employee's, with no name. It isn't
    // remarked as lacking an exit, because no schedule or pairing applies to it.
    QTest::newRow("unknown control number")
        << dayShift << Registrations{at("ZZ9", Kind::Entry, "2026-12-21T08:00")} << monday << monday
        << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|||-|0|0|0|Falta",
                       "ZZ9||2026-12-21|08:00||-|0|0|0|Número de control no existente"};
    // Entering by hand changes no figures; it only adds a remark.
    QTest::newRow("an exit entered by hand")
        << dayShift << Registrations{in("2026-12-21T08:00"), byHand(out("2026-12-21T16:00"))}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|08:00|16:00|480|0|0|0|Registro manual"};
    // Fixes the order of the remarks, with the manual one last. Lateness needs only the entry, so
    // its 30 minutes count although there is no exit.
    QTest::newRow("a late entry entered by hand")
        << dayShift << Registrations{byHand(in("2026-12-21T08:30"))} << monday << monday << thursday
        << c << QStringList{"AB1|Ana|2026-12-21|08:30||-|30|0|0|Retardo, Sin salida, Registro manual"};
    // The night's exit belongs to the day the shift began.
    QTest::newRow("a night's exit entered by hand")
        << nightShift << Registrations{in("2026-12-21T22:00"), byHand(out("2026-12-22T06:00"))}
        << monday << QDate(2026, 12, 22) << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|22:00|06:00|480|0|0|0|Registro manual",
                       "AB1|Ana|2026-12-22|||-|0|0|0|Falta"};
    // A row without a day beside one entered by hand: the report shows the clock's.
    QTest::newRow("a hand's entry the day does not show")
        << dayShift << Registrations{byHand(in("2026-12-21T08:30")), in("2026-12-21T08:05")} << monday
        << monday << thursday << c << QStringList{"AB1|Ana|2026-12-21|08:05||-|0|0|0|Sin salida"};
    // The manual remark also follows the one about the unknown number.
    QTest::newRow("an unknown number entered by hand")
        << dayShift << Registrations{byHand(at("ZZ9", Kind::Entry, "2026-12-21T08:00"))} << monday
        << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|||-|0|0|0|Falta",
                       "ZZ9||2026-12-21|08:00||-|0|0|0|Número de control no existente, Registro manual"};
    // As the window showed them under es_MX: a two-digit year, and the locale's long time.
    const QLocale mexico(QStringLiteral("es_MX"));
    // The texts are made with the same formatting functions and locale that the request uses, so
    // they must be readable again. The entry at 08:15:30 shows as 08:15, and 464 minutes are
    // counted to 16:00.
    QTest::newRow("old rows readable with the current formats")
        << dayShift
        << Registrations{shown(Kind::Entry, RegionalFormat::shortDate(monday, mexico),
                               RegionalFormat::longTime(QTime(8, 15, 30), mexico)),
                         shown(Kind::Exit, RegionalFormat::shortDate(monday, mexico),
                               RegionalFormat::longTime(QTime(16, 0), mexico))}
        << monday << monday << thursday << mexico.name()
        << QStringList{"AB1|Ana|2026-12-21|08:15|16:00|464|15|0|0|Retardo"};
    // The same kind of rows in the C locale's date form, with literal texts. Once parsed they
    // count like any others: 16:20 gives 20 extra minutes.
    QTest::newRow("old rows under plain C")
        << dayShift
        << Registrations{shown(Kind::Entry, "21 Dec 2026", "08:00:00"),
                         shown(Kind::Exit, "21 Dec 2026", "16:20:00")}
        << monday << monday << thursday << c
        << QStringList{"AB1|Ana|2026-12-21|08:00|16:20|500|0|0|20|"};
    // The date text from the row above can't be read under es_MX. The exit then belongs to no day:
    // Monday lacks one, and the registration is kept in a row of its own at the end, with its
    // texts as stored.
    QTest::newRow("old row unreadable")
        << dayShift
        << Registrations{in("2026-12-21T08:00"), shown(Kind::Exit, "21 Dec 2026", "16:00:00")}
        << monday << monday << thursday << QStringLiteral("es_MX")
        << QStringList{"AB1|Ana|2026-12-21|08:00||-|0|0|0|Sin salida",
                       "AB1|Ana|?21 Dec 2026||16:00:00|-|0|0|0|Fecha ilegible"};
}

void TestAttendanceEngine::days()
{
    QFETCH(QStringList, schedule);
    QFETCH(QList<AttendanceRegistration>, registrations);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, today);
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);

    // Without the zone's data every moment built above would be invalid, and the rows would fail
    // for a reason hard to see.
    QVERIFY(madrid.isValid());
    AttendanceRequest request;
    request.employees = {employee(schedule)};
    request.registrations = registrations;
    request.from = from;
    request.to = to;
    request.today = today;
    // The limit that the minutes in the table were chosen around: 10 is within it, 11 is past it.
    request.toleranceMinutes = 10;
    request.timeZone = madrid;
    request.locale = QLocale(locale);
    QCOMPARE(renderAll(AttendanceEngine::compute(request).rows), expected);
}

void TestAttendanceEngine::toleranceOfTheRequest_data()
{
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("expected");

    // A tolerance of zero counts a single minute on either side: one late at 08:01 and one extra
    // at 16:01. With ten, both disappear, while the 480 worked stay the same.
    QTest::newRow("none") << 0 << "AB1|Ana|2026-12-21|08:01|16:01|480|1|0|1|Retardo";
    QTest::newRow("ten") << 10 << "AB1|Ana|2026-12-21|08:01|16:01|480|0|0|0|";
}

void TestAttendanceEngine::toleranceOfTheRequest()
{
    QFETCH(int, tolerance);
    QFETCH(QString, expected);

    AttendanceRequest request;
    request.employees = {employee(dayShift)};
    request.registrations = {in("2026-12-21T08:01"), out("2026-12-21T16:01")};
    request.from = request.to = QDate(2026, 12, 21);
    request.today = QDate(2026, 12, 24);
    request.toleranceMinutes = tolerance;
    request.timeZone = madrid;
    const AttendanceReport report = AttendanceEngine::compute(request);
    QCOMPARE(report.rows.size(), 1);
    QCOMPARE(render(report.rows.at(0)), expected);
}

void TestAttendanceEngine::totals()
{
    AttendanceRequest request;
    // The second number has letters beyond ASCII. Its registration below is written in capitals,
    // so matching must fold those too.
    request.employees = {employee(dayShift),
                         {QStringLiteral("ñá2"), QStringLiteral("Íñigo"), QStringLiteral("08:00"),
                          QStringLiteral("16:00"), QStringLiteral("Lunes"), QStringLiteral("Viernes")}};
    // A moment stored with another offset is shown in the report's zone.
    AttendanceRegistration utcEntry = in("2026-12-22T00:00");
    // Replaces the moment that in() made. In December 07:20 UTC is 08:20 in Madrid, which is 20
    // minutes late.
    utcEntry.moment = QDateTime(QDate(2026, 12, 22), QTime(7, 20), QTimeZone::utc());
    request.registrations = {
        in("2026-12-21T08:00"),
        out("2026-12-21T17:00"), // 60 extra
        utcEntry,
        out("2026-12-22T16:00"), // 08:20, 20 late
        in("2026-12-23T08:45"),  // 45 late, no exit
        // 24th: absence; 25th: today
        at(QStringLiteral("ÑÁ2"), Kind::Entry, "2026-12-21T08:00"),
    };
    request.from = QDate(2026, 12, 21);
    request.to = QDate(2026, 12, 27);
    // The 25th is a Friday, a working day not yet over, and the two days after it are the weekend.
    // Absences can therefore fall no later than the 24th.
    request.today = QDate(2026, 12, 25);
    request.timeZone = madrid;
    request.locale = QLocale::c();
    const AttendanceReport report = AttendanceEngine::compute(request);

    // Seven days for each of two employees. The first employee's days come first, so index 1 is
    // her Tuesday.
    QCOMPARE(report.rows.size(), 14);
    QCOMPARE(render(report.rows.at(1)), "AB1|Ana|2026-12-22|08:20|16:00|460|20|0|0|Retardo");
    QCOMPARE(report.totals.size(), 2);
    const AttendanceTotals &ana = report.totals.at(0);
    QCOMPARE(ana.controlNumber, "AB1");
    QCOMPARE(ana.name, "Ana");
    // The 23rd counts as worked although it has an entry only.
    QCOMPARE(ana.daysWorked, 3);
    // Monday from 08:00 to 17:00 and Tuesday from 08:20 to 16:00. The 23rd adds nothing, as its
    // worked time is unknown.
    QCOMPARE(ana.workedMinutes, 540 + 460);
    QCOMPARE(ana.lateArrivals, 2);
    // Lateness, unlike worked time, also counts on the day without an exit: 45 minutes on the
    // 23rd.
    QCOMPARE(ana.lateMinutes, 20 + 45);
    QCOMPARE(ana.absences, 1);
    QCOMPARE(ana.missingExits, 1);
    QCOMPARE(ana.extraMinutes, 60);

    const AttendanceTotals &inigo = report.totals.at(1);
    QCOMPARE(inigo.controlNumber, "ñá2");
    QCOMPARE(inigo.daysWorked, 1);
    QCOMPARE(inigo.workedMinutes, 0);
    // The 22nd, 23rd and 24th. On the 21st there is an entry without an exit, hence one day worked
    // with 0 minutes.
    QCOMPARE(inigo.absences, 3);
    QCOMPARE(inigo.missingExits, 1);
}

void TestAttendanceEngine::unknownNumbersKeepEveryRegistration()
{
    AttendanceRequest request;
    request.employees = {employee(dayShift)};
    AttendanceRegistration unreadable = shown(Kind::Entry, "ayer", "8");
    // shown() gives the known employee's number; this one makes the row both unknown and
    // unreadable.
    unreadable.controlNumber = QStringLiteral("X7");
    // Listed out of order on purpose. The rows expected below go by number and then by time, with
    // the unreadable one after the dated one of its number.
    request.registrations = {
        at("ZZ9", Kind::Exit, "2026-12-21T16:00"),  unreadable,
        at("ZZ9", Kind::Entry, "2026-12-21T08:00"), at("X7", Kind::Entry, "2026-12-21T09:00"),
        at("ZZ9", Kind::Entry, "2026-12-22T08:00"), // outside the period
    };
    request.from = request.to = QDate(2026, 12, 21);
    // The day of the report is still running, so the known employee has no absence.
    request.today = QDate(2026, 12, 21);
    request.timeZone = madrid;
    request.locale = QLocale::c();
    // Entry and exit of an unknown number aren't paired: each registration keeps a row. The one on
    // the 22nd is dropped as outside the period, but the unreadable one stays, since no date shows
    // that it is outside.
    QCOMPARE(renderAll(AttendanceEngine::compute(request).rows),
             (QStringList{"AB1|Ana|2026-12-21|||-|0|0|0|",
                          "X7||2026-12-21|09:00||-|0|0|0|Número de control no existente",
                          "X7||?ayer|8||-|0|0|0|Número de control no existente, Fecha ilegible",
                          "ZZ9||2026-12-21|08:00||-|0|0|0|Número de control no existente",
                          "ZZ9||2026-12-21||16:00|-|0|0|0|Número de control no existente"}));
}

void TestAttendanceEngine::progressCountsDaysAndCancels_data()
{
    // Calls are counted from 1, so 0 matches none of them.
    QTest::addColumn<int>("cancelAtCall"); // 0: never
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("completed");
    // Two employees of 100 days: a call every 64 days across both, then the end.
    QTest::newRow("to the end") << 0 << "64/200 128/200 192/200 200/200" << true;
    QTest::newRow("cancelled at once") << 1 << "64/200" << false;
    // The count runs on across employees: 128 of 200 is 28 days into the second one.
    QTest::newRow("cancelled in the second employee") << 2 << "64/200 128/200" << false;
    // Refusing the last call still cancels: all the days are done, yet no report is returned.
    QTest::newRow("cancelled at the very end") << 4 << "64/200 128/200 192/200 200/200" << false;
}

void TestAttendanceEngine::progressCountsDaysAndCancels()
{
    QFETCH(int, cancelAtCall);
    QFETCH(QString, calls);
    QFETCH(bool, completed);
    AttendanceRequest request;
    AttendanceEmployee second = employee(dayShift);
    second.controlNumber = QStringLiteral("CD2");
    request.employees = {employee(dayShift), second};
    request.registrations = {in("2026-01-05T08:00"), out("2026-01-05T16:00")};
    request.from = QDate(2026, 1, 1);
    // Both ends are included, so 99 days later makes a period of 100.
    request.to = request.from.addDays(99);
    request.today = request.to.addDays(1);
    request.timeZone = madrid;

    QStringList seen;
    // Given a callback, compute() returns an optional that is empty when cancelled. The call is
    // recorded before its size is compared, so the size is the number of the current call, and
    // returning false stops the work.
    const auto report = AttendanceEngine::compute(request, [&](qint64 done, qint64 total) {
        seen << QStringLiteral("%1/%2").arg(done).arg(total);
        return seen.size() != cancelAtCall;
    });
    QCOMPARE(seen.join(QLatin1Char(' ')), calls);
    QCOMPARE(report.has_value(), completed);
    // The report may be read only when there is one. It must equal the one made without a
    // callback, so reporting progress changes no result.
    if (completed)
        QCOMPARE(renderAll(report->rows), renderAll(AttendanceEngine::compute(request).rows));
}

void TestAttendanceEngine::dismissalEndsTheAbsences_data()
{
    QTest::addColumn<QDate>("dismissed");
    QTest::addColumn<int>("absences");
    QTest::addColumn<QStringList>("remarks");

    // Monday to Friday of a week that is over; he came on Monday only.
    const QString absent = QStringLiteral("Falta");
    QTest::newRow("employed") << QDate() << 4 << QStringList{QString(), absent, absent, absent, absent};
    // The day of the dismissal is still his: its absence counts, the days after do not.
    QTest::newRow("dismissed on Wednesday")
        << QDate(2026, 12, 23) << 2 << QStringList{QString(), absent, absent, QString(), QString()};
    // He did come on his last day, and the days after it don't count, so no absence is left.
    QTest::newRow("dismissed on Monday")
        << QDate(2026, 12, 21) << 0
        << QStringList{QString(), QString(), QString(), QString(), QString()};
    // A dismissal still ahead of the period changes nothing in it.
    QTest::newRow("dismissed after the period")
        << QDate(2027, 1, 4) << 4 << QStringList{QString(), absent, absent, absent, absent};
}

void TestAttendanceEngine::dismissalEndsTheAbsences()
{
    QFETCH(QDate, dismissed);
    QFETCH(int, absences);
    QFETCH(QStringList, remarks);

    AttendanceRequest request;
    request.employees = {employee(dayShift)};
    // An invalid date, as in the first data row, is the same as not setting it.
    request.employees[0].dismissed = dismissed;
    request.registrations = {in("2026-12-21T08:00"), out("2026-12-21T16:00")};
    request.from = QDate(2026, 12, 21);
    request.to = QDate(2026, 12, 25);
    // Well after the period and after each dismissal date, so a day without a remark is due to the
    // dismissal and not to being still ahead.
    request.today = QDate(2027, 1, 10);
    request.timeZone = madrid;
    const AttendanceReport report = AttendanceEngine::compute(request);
    // Every day of the period keeps its row, worked or not.
    QCOMPARE(report.rows.size(), 5);
    // This local list hides the helper function of the same name for the rest of the test.
    QStringList shown;
    for (const AttendanceRow &row : report.rows)
        shown << row.remarks.join(QLatin1String(", "));
    QCOMPARE(shown, remarks);
    QCOMPARE(report.totals.at(0).absences, absences);
    // Monday was worked, and the dismissal, even on that very day, doesn't take it away.
    QCOMPARE(report.totals.at(0).daysWorked, 1);
}

TIKORA_TEST_MAIN_GUILESS(TestAttendanceEngine)
#include "tst_attendanceengine.moc"
