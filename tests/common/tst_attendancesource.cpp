// The report's records as AttendanceSource reads them from a real database: the
// file, or with -backend postgres the test server.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "attendance/AttendanceSource.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace {

// Stores one registration in both forms, the texts for showing and the moment with its day. The
// flag picks the table and the name of the hour's column together, as entries and exits differ in
// both.
void addRegistration(DatabaseFixture &db, bool entry, const QString &numCon, const QDate &day,
                     const QTime &time)
{
    // A fixed offset of -21600 seconds and no named zone, so summer time cannot shift the expected
    // texts.
    const QDateTime moment(day, time, QTimeZone(-6 * 3600));
    db.addRecord(entry ? Schema::registroEntradas() : Schema::registroSalidas(),
                 {{QStringLiteral("NumCon"), numCon},
                  {QStringLiteral("Fecha"), day.toString(QStringLiteral("dd/MM/yy"))},
                  {entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida"),
                   time.toString(QStringLiteral("HH:mm:ss"))},
                  {QStringLiteral("Momento"), moment},
                  {QStringLiteral("Día"), day}});
}

// Each registration read, as "entrada A1 2025-03-04T08:00:00-06:00", or with the
// shown texts for one without its moment; sorted, since the order is the engine's business.
QStringList described(const AttendanceRequest &request)
{
    // Works from what was read alone, without looking at the employees, so registrations of a
    // number that has no employee show up too.
    QStringList lines;
    for (const AttendanceRegistration &r : request.registrations) {
        const QString kind = r.kind == AttendanceRegistration::Kind::Entry ? QStringLiteral("entrada")
                                                                           : QStringLiteral("salida");
        // Milliseconds are cut only when they are zero, so a fraction that crept in would show in
        // the comparison.
        const QString when = r.moment.isValid()
            ? r.moment.toString(Qt::ISODateWithMs).replace(QStringLiteral(".000"), QString())
            : r.shownDate + QLatin1Char(' ') + r.shownTime;
        lines << kind + QLatin1Char(' ') + r.controlNumber + QLatin1Char(' ') + when;
    }
    // Sorted by character code: entrada before salida, A1 before a1. The lists in the data rows
    // have to be written in this same order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class TestAttendanceSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void employeesAsStored();
    void registrationsOfThePeriod_data();
    void registrationsOfThePeriod();
    void unknownEmployeeIsRefused();
    void momentReadAsQtReadsIt_data();
    void momentReadAsQtReadsIt();
    void progressSpansBothTablesAndCancels_data();
    void progressSpansBothTablesAndCancels();

private:
    // Made anew by init() and dropped by cleanup(), which QtTest runs around each data row, so
    // rows added by one test are not seen by the next.
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestAttendanceSource::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    DatabaseFixture &db = *m_db;
    // The day names are kept uneven on purpose, one with its accent and capital, the other
    // without, to show that reading does not tidy them.
    db.addEmployee(QStringLiteral("A1"), QStringLiteral("Ana Peña"), QString(),
                   {{QStringLiteral("HoraEntrada"), QTime(8, 0)},
                    {QStringLiteral("HoraSalida"), QTime(16, 30)},
                    {QStringLiteral("De(día)"), QStringLiteral("Sábado")},
                    {QStringLiteral("A(día)"), QStringLiteral("miercoles")}});
    // No schedule at all, and dismissed on 4 March 2025, one day after the Monday used below.
    db.addEmployee(QStringLiteral("B2"), QStringLiteral("Luis Ortiz"), QString(),
                   {{Schema::baja(), QStringLiteral("2025-03-04")}});
    // The registrations run from Sunday 2 to Thursday 6 March, so that periods of a day or two
    // have rows just inside and just outside both ends.
    const QDate monday(2025, 3, 3);
    addRegistration(db, true, QStringLiteral("A1"), monday.addDays(-1), QTime(8, 0)); // the day before
    addRegistration(db, true, QStringLiteral("A1"), monday, QTime(8, 0));
    // In lower case although the employee is A1: the search must find it, and the result must keep
    // it as written.
    addRegistration(db, false, QStringLiteral("a1"), monday, QTime(16, 30));
    addRegistration(db, true, QStringLiteral("B2"), monday.addDays(1), QTime(22, 0));
    addRegistration(db, false, QStringLiteral("B2"), monday.addDays(2), QTime(6, 0)); // the day after
    addRegistration(db, true, QStringLiteral("B2"), monday.addDays(3), QTime(22, 0)); // two days after
    // Z9 has registrations but no employee row. Its entry is read when all employees are asked
    // for, yet it adds nobody to the list of employees.
    addRegistration(db, true, QStringLiteral("Z9"), monday, QTime(9, 0));
    // An old row: no moment and no day, whatever its texts say.
    db.addRecord(Schema::registroSalidas(),
                 {{QStringLiteral("NumCon"), QStringLiteral("A1")},
                  {QStringLiteral("Fecha"), QStringLiteral("01/01/20")},
                  {QStringLiteral("HoraSalida"), QStringLiteral("17:00:00")}});
}

void TestAttendanceSource::cleanup()
{
    m_db.reset();
}

void TestAttendanceSource::employeesAsStored()
{
    AttendanceRequest request;
    request.from = QDate(2025, 3, 3);
    request.to = QDate(2025, 3, 3);
    QString problem;
    // An empty number asks for all employees. The period does not narrow them down: B2 has nothing
    // on this day or the next and... is still listed.
    QVERIFY2(AttendanceSource::read(m_db->store(), QString(), &request, &problem), qPrintable(problem));
    QCOMPARE(request.employees.size(), 2);
    const AttendanceEmployee &ana = request.employees.at(0);
    QCOMPARE(ana.controlNumber, QStringLiteral("A1"));
    QCOMPARE(ana.name, QStringLiteral("Ana Peña"));
    // Written to the database as a QTime and read back as text with its seconds.
    QCOMPARE(ana.startTime, QStringLiteral("08:00:00"));
    QCOMPARE(ana.endTime, QStringLiteral("16:30:00"));
    QCOMPARE(ana.firstDay, QStringLiteral("Sábado"));
    QCOMPARE(ana.lastDay, QStringLiteral("miercoles"));
    QVERIFY(!ana.dismissed.isValid());
    // A schedule never filled in reads as empty texts, for the engine to call it not valid.
    const AttendanceEmployee &luis = request.employees.at(1);
    QCOMPARE(luis.controlNumber, QStringLiteral("B2"));
    QVERIFY(luis.startTime.isEmpty());
    QVERIFY(luis.firstDay.isEmpty());
    // A dismissed employee is read all the same, with the day the report stops expecting him.
    QCOMPARE(luis.dismissed, QDate(2025, 3, 4));
}

void TestAttendanceSource::registrationsOfThePeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QStringList>("employees");
    QTest::addColumn<QStringList>("registrations");
    // The row without a day cannot be placed in a period, so it is expected whenever A1 is among
    // those asked for, even for January 2024.
    const QString old = QStringLiteral("salida A1 01/01/20 17:00:00");
    QTest::newRow("one day, and the next for the night")
        << QDate(2025, 3, 3) << QDate(2025, 3, 3) << QString() << QStringList{"A1", "B2"}
        << QStringList{"entrada A1 2025-03-03T08:00:00-06:00", "entrada B2 2025-03-04T22:00:00-06:00",
                       "entrada Z9 2025-03-03T09:00:00-06:00", "salida A1 01/01/20 17:00:00",
                       "salida a1 2025-03-03T16:30:00-06:00"};
    // The period is 4 March, yet the exit of 5 March at 06:00 is read, since it closes the night
    // begun at 22:00. The entry of 6 March lies two days on and is left out.
    QTest::newRow("the night's exit after the period")
        << QDate(2025, 3, 4) << QDate(2025, 3, 4) << QString() << QStringList{"A1", "B2"}
        << QStringList{"entrada B2 2025-03-04T22:00:00-06:00", old, "salida B2 2025-03-05T06:00:00-06:00"};
    // The typed a1 finds both spellings, and the entry of Z9 on the same Monday is filtered out.
    QTest::newRow("one employee in other letter case")
        << QDate(2025, 3, 2) << QDate(2025, 3, 3) << QStringLiteral("a1") << QStringList{"A1"}
        << QStringList{"entrada A1 2025-03-02T08:00:00-06:00", "entrada A1 2025-03-03T08:00:00-06:00",
                       old, "salida a1 2025-03-03T16:30:00-06:00"};
    // The old row belongs to A1, so for b2 the list is really empty, and that is no failure.
    QTest::newRow("an employee without registrations")
        << QDate(2025, 3, 10) << QDate(2025, 3, 14) << QStringLiteral("b2") << QStringList{"B2"}
        << QStringList();
    QTest::newRow("only old rows") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << QString()
                                   << QStringList{"A1", "B2"} << QStringList{old};
}

void TestAttendanceSource::registrationsOfThePeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, employee);
    QFETCH(QStringList, employees);
    QFETCH(QStringList, registrations);
    AttendanceRequest request;
    request.from = from;
    request.to = to;
    QString problem;
    QVERIFY2(AttendanceSource::read(m_db->store(), employee, &request, &problem), qPrintable(problem));
    QStringList numbers;
    for (const AttendanceEmployee &one : std::as_const(request.employees))
        numbers << one.controlNumber;
    // Compared unsorted, so the employees must also come in this order.
    QCOMPARE(numbers, employees);
    QCOMPARE(described(request), registrations);
    // The moment keeps the offset it was stored with.
    for (const AttendanceRegistration &r : std::as_const(request.registrations)) {
        // Checked apart because two QDateTime values at the same instant are equal even when their
        // offsets differ.
        if (r.moment.isValid())
            QCOMPARE(r.moment.offsetFromUtc(), -6 * 3600);
    }
}

void TestAttendanceSource::unknownEmployeeIsRefused()
{
    AttendanceRequest request;
    request.from = QDate(2025, 3, 3);
    request.to = QDate(2025, 3, 3);
    // A number that only registrations carry is still no employee's.
    QString problem;
    QVERIFY(!AttendanceSource::read(m_db->store(), QStringLiteral("z9"), &request, &problem));
    // The message repeats the number as it was typed, z9, not as the registrations spell it.
    QCOMPARE(problem, QStringLiteral("ningún empleado tiene el número de control «z9»"));
    QVERIFY(request.employees.isEmpty());
    QVERIFY(request.registrations.isEmpty());
}

void TestAttendanceSource::momentReadAsQtReadsIt_data()
{
    // The rows give no expected value: the test asks Qt at run time, so the rows with an
    // impossible day or offset need no mark of their own.
    QTest::addColumn<QString>("stored");
    QTest::newRow("as the window stores it") << QStringLiteral("2026-02-10T07:58:12-06:00");
    QTest::newRow("east of Greenwich, half hours") << QStringLiteral("2026-02-10T23:59:59+05:30");
    QTest::newRow("offset zero") << QStringLiteral("2026-02-10T08:00:00+00:00");
    QTest::newRow("in UTC") << QStringLiteral("2026-02-10T08:00:00Z");
    QTest::newRow("with milliseconds") << QStringLiteral("2026-02-10T08:00:00.250-06:00");
    QTest::newRow("without an offset") << QStringLiteral("2026-02-10T08:00:00");
    QTest::newRow("midnight as 24:00") << QStringLiteral("2026-02-10T24:00:00-06:00");
    QTest::newRow("a day that is not") << QStringLiteral("2026-02-30T08:00:00-06:00");
    QTest::newRow("an offset past any zone's") << QStringLiteral("2026-02-10T08:00:00+15:00");
    QTest::newRow("not a moment") << QStringLiteral("2026-02-10 08:00:00 -06:00");
}

// However the moment was written, the report reads what Qt's ISO reader reads
// from it: the same instant, the same offset and kind of time, or nothing.
void TestAttendanceSource::momentReadAsQtReadsIt()
{
    QFETCH(QString, stored);
    const QDate day(2026, 2, 10);
    StoreError error;
    // Goes to the store directly with the moment as a text. addRegistration() would start from a
    // QDateTime and could not produce the malformed ones.
    QVERIFY2(m_db->store().insert(Schema::registroEntradas(),
                                  {{QStringLiteral("NumCon"), QStringLiteral("B2")},
                                   {QStringLiteral("Momento"), stored},
                                   {QStringLiteral("Día"), day.toString(Qt::ISODate)}},
                                  &error),
             qPrintable(error.message()));
    AttendanceRequest request;
    request.from = day;
    request.to = day;
    QString problem;
    QVERIFY2(AttendanceSource::read(m_db->store(), QStringLiteral("B2"), &request, &problem),
             qPrintable(problem));
    // B2 has no other registration near this day, and the old row is A1's. A moment that cannot be
    // read must still leave its registration in the list.
    QCOMPARE(request.registrations.size(), 1);
    const QDateTime read = request.registrations.first().moment;
    const QDateTime expected = QDateTime::fromString(stored, Qt::ISODate);
    // Agreement that there is no moment is a pass as well; the comparisons below make sense only
    // for a valid one.
    QCOMPARE(read.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    // Equality compares the instant alone: 08:00Z equals 02:00-06:00. The kind of time, the
    // offset, the date and the hour are therefore compared one by one after it.
    QCOMPARE(read, expected);
    QCOMPARE(read.timeSpec(), expected.timeSpec());
    QCOMPARE(read.offsetFromUtc(), expected.offsetFromUtc());
    QCOMPARE(read.date(), expected.date());
    QCOMPARE(read.time(), expected.time());
}

void TestAttendanceSource::progressSpansBothTablesAndCancels_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("answered yes") << false;
    QTest::newRow("cancelled") << true;
}

void TestAttendanceSource::progressSpansBothTablesAndCancels()
{
    QFETCH(bool, cancel);
    // 150 days of an entry and an exit: the first call comes in the exits' table.
    const QDate first(2024, 1, 1);
    for (int day = 0; day < 150; ++day) {
        addRegistration(*m_db, true, QStringLiteral("B2"), first.addDays(day), QTime(8, 0));
        addRegistration(*m_db, false, QStringLiteral("B2"), first.addDays(day), QTime(16, 0));
    }
    AttendanceRequest request;
    request.from = first;
    // The last of the 150 days, counting the first as day 0. The registrations from init() are of
    // 2025 and stay outside.
    request.to = first.addDays(149);
    QList<qint64> calls;
    QString problem;
    const bool read = AttendanceSource::read(m_db->store(), QString(), &request, &problem,
                                             [&](qint64 done, qint64 total) {
                                                 // A total other than zero would answer false, which
                                                 // stops the read and so fails the row that expects
                                                 // it to finish.
                                                 calls << done;
                                                 // The total of a read is not known.
                                                 return total == 0 && !cancel;
                                             });
    // A single call at the step shows that the count runs on from the entries into the exits; it
    // does not begin again with the second table.
    QCOMPARE(calls, QList<qint64>{AttendanceSource::progressStep});
    QCOMPARE(read, !cancel);
    // The entries had been read by the time of the cancel, yet none of them, nor the employees,
    // may be left in the request.
    if (cancel) {
        QCOMPARE(problem, QStringLiteral("se canceló la lectura de los registros"));
        QVERIFY(request.employees.isEmpty());
        QVERIFY(request.registrations.isEmpty());
    } else {
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(request.employees.size(), 2);
        // The 300 of the period and the old row without a day.
        QCOMPARE(request.registrations.size(), 301);
    }
}

TIKORA_TEST_MAIN_GUILESS(TestAttendanceSource)
#include "tst_attendancesource.moc"
