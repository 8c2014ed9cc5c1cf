// A registration entered by hand, on the file or (with -backend postgres) the test
// server: stored as the clock stores one, with its mark, its reason and its audit
// row; refused, with nothing written, for a day that has one of the kind already
// and for what is no registration at all.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "attendance/AttendanceEngine.h"
#include "attendance/AttendanceSource.h"
#include "employees/DayRegistrations.h"
#include "employees/ManualRegistration.h"
#include "platform/Clock.h"
#include "store/FieldConversion.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <ctime>

#include <memory>

using Kind = ManualRegistration::Kind;
using Outcome = ManualRegistration::Outcome;
Q_DECLARE_METATYPE(ManualRegistration::Kind)
Q_DECLARE_METATYPE(ManualRegistration::Outcome)

namespace {

// Thursday noon.
const QDateTime now(QDate(2026, 12, 24), QTime(12, 0));
const QDate wednesday(2026, 12, 23);

// The expected text of a Momento. The QDateTime is local time, so its text carries the offset that
// the machine's zone has on that day; working it out here keeps the tests independent of the zone
// they run in.
QString momentOf(const QDate &day, const QTime &time)
{
    return FieldConversion::momentText(QDateTime(day, time));
}

} // namespace

// init() and cleanup() run around each test and each data row, so all of them start from the same
// two employees and two clock registrations, and none sees what another stored.
class TestManualRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storedAsTheClockStoresOneWithItsMark();
    void theReportMarksTheDay();
    void oneOfEachKindADay_data();
    void oneOfEachKindADay();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void aFailedWriteStoresNeither_data();
    void aFailedWriteStoresNeither();
    void aTimeTheClocksSkipIsRefused();

private:
    void clockRegistration(bool entry, const QString &numCon, const QDate &day, const QTime &time);
    // Every record of both registration tables and tbDatos, as text, in their order.
    QStringList records();
    QStringList logRows();
    void exec(const QString &sql);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestManualRegistration::init()
{
    // The FutureMoment rows are laid out around this instant: 12:00:01 on the 24th is later today
    // only while the clock stands at noon.
    Clock::setFixed(now);
    m_db = std::make_unique<DatabaseFixture>();
    const QHash<QString, QVariant> weekdays{{QStringLiteral("HoraEntrada"), QTime(8, 0)},
                                            {QStringLiteral("HoraSalida"), QTime(16, 0)},
                                            {QStringLiteral("De(día)"), QStringLiteral("Lunes")},
                                            {QStringLiteral("A(día)"), QStringLiteral("Viernes")}};
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      weekdays);
    QHash<QString, QVariant> dismissed = weekdays;
    dismissed.insert(Schema::baja(), QStringLiteral("2026-12-22"));
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"),
                      QStringLiteral("de Íñigo"), dismissed);
    // This entry makes Wednesday taken for entries and free for exits; the exit below does the
    // reverse for Tuesday. Monday stays free of both, and the tests build on that.
    clockRegistration(true, QStringLiteral("A001"), wednesday, QTime(8, 2, 11));
    // Typed in small letters at sign-in.
    clockRegistration(false, QStringLiteral("a001"), wednesday.addDays(-1), QTime(16, 0));
}

void TestManualRegistration::cleanup()
{
    m_db.reset();
    Clock::reset();
}

void TestManualRegistration::clockRegistration(bool entry, const QString &numCon, const QDate &day,
                                               const QTime &time)
{
    // The table and the hour field both follow from entry, HoraEntrada for true and HoraSalida for
    // false. Day and time are stored twice over, as regional text in Fecha and the hour field and
    // as typed values in Momento and Día.
    m_db->addRecord(entry ? Schema::registroEntradas() : Schema::registroSalidas(),
                    {{QStringLiteral("NumCon"), numCon},
                     {QStringLiteral("Fecha"), RegionalFormat::shortDate(day)},
                     {entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida"),
                      RegionalFormat::longTime(time)},
                     {QStringLiteral("Momento"), QDateTime(day, time)},
                     {QStringLiteral("Día"), day}});
}

QStringList TestManualRegistration::records()
{
    QStringList all;
    StoreError error;
    // registroSalidas has to stay last: storedAsTheClockStoresOneWithItsMark() removes the last
    // line of the result to take off the exit it added.
    for (const QString &table : {Schema::datos(), Schema::registroEntradas(), Schema::registroSalidas()}) {
        const bool read = m_db->store().forEachRecord(
            table,
            [&](const StoredRecord &record) {
                QStringList values;
                for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
                    values << it.key() + QLatin1Char('=') + it->toString();
                // The values sit in a hash, whose order may differ between two reads of the same
                // record; sorted, equal records give equal text.
                values.sort();
                all << table + QLatin1Char(' ') + QString::number(record.key) + QLatin1Char(' ')
                        + values.join(QLatin1Char('|'));
                return true;
            },
            &error);
        // Stops the whole program, since a table that could not be read would look unchanged in a
        // comparison of before and after.
        if (!read)
            qFatal("cannot read %s: %s", qPrintable(table), qPrintable(error.message()));
    }
    return all;
}

// One line for each audit row, the five fields joined by bars. A field with no value leaves two
// bars side by side, as the Anterior of a new registration does.
QStringList TestManualRegistration::logRows()
{
    QStringList rows;
    StoreError error;
    m_db->store().forEachRecord(
        Schema::bitacora(),
        [&](const StoredRecord &record) {
            QStringList values;
            for (const char *field : {"Acción", "NumCon", "Campo", "Anterior", "Nuevo"})
                values << record.values.value(QString::fromUtf8(field)).toString();
            rows << values.join(QLatin1Char('|'));
            return true;
        },
        &error);
    return rows;
}

// Runs SQL on the connection of the store under test. A failure ends the program, because without
// its trigger aFailedWriteStoresNeither() would test an ordinary write.
void TestManualRegistration::exec(const QString &sql)
{
    QSqlQuery query(m_db->store().connection());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

void TestManualRegistration::storedAsTheClockStoresOneWithItsMark()
{
    const QStringList before = records();
    const QStringList logBefore = logRows();
    // The number as typed by whoever corrects; the record's own is what is stored.
    const ManualRegistration::Result result =
        ManualRegistration::add(&m_db->store(), QStringLiteral("a001"), wednesday, Kind::Exit,
                                QTime(16, 5, 30), QStringLiteral("  Olvidó marcar la salida  "));
    QVERIFY2(result.outcome == Outcome::Stored, qPrintable(result.message(QStringLiteral("a001"))));

    StoreError error;
    QList<StoredRecord> exits;
    QVERIFY(m_db->store().forEachRecord(
        Schema::registroSalidas(),
        [&](const StoredRecord &record) {
            exits << record;
            return true;
        },
        &error));
    QCOMPARE(exits.size(), 2);
    const QHash<QString, QVariant> &stored = exits.at(1).values;
    QCOMPARE(stored.value(QStringLiteral("NumCon")).toString(), QStringLiteral("A001"));
    QCOMPARE(stored.value(QStringLiteral("Fecha")).toString(), RegionalFormat::shortDate(wednesday));
    QCOMPARE(stored.value(QStringLiteral("HoraSalida")).toString(),
             RegionalFormat::longTime(QTime(16, 5, 30)));
    QCOMPARE(stored.value(QStringLiteral("Momento")).toString(), momentOf(wednesday, QTime(16, 5, 30)));
    QCOMPARE(stored.value(QStringLiteral("Día")).toString(), QStringLiteral("2026-12-23"));
    // The mark and the reason set this record apart from a clock's. The reason was given with two
    // blanks at either end and is stored without them.
    QCOMPARE(stored.value(QStringLiteral("Manual")).toDouble(), 1.0);
    QCOMPARE(stored.value(QStringLiteral("Motivo")).toString(), QStringLiteral("Olvidó marcar la salida"));
    QVERIFY(stored.value(QStringLiteral("HoraEntrada")).isNull());

    // Added, and nothing else changed: the clock's entry of that day stays as it was.
    QStringList expected = before;
    QStringList after = records();
    QCOMPARE(after.size(), before.size() + 1);
    // With the new exit taken off the end, the rest must equal the earlier state line for line. An
    // entry would not stand at the end, as exits are read after entries, so this way of checking
    // works for Kind::Exit alone.
    after.removeLast();
    QCOMPARE(after, expected);
    QCOMPARE(logRows(),
             logBefore
                 + QStringList{QStringLiteral("registro manual|A001|HoraSalida||%1; motivo: Olvidó "
                                              "marcar la salida")
                                   .arg(momentOf(wednesday, QTime(16, 5, 30)))});

    // The employee window now shows that day's exit as any other.
    DayRegistrations day;
    QVERIFY(DayRegistrations::read(m_db->store(), QStringLiteral("A001"), wednesday, &day, &error));
    QCOMPARE(day.exit, RegionalFormat::longTime(QTime(16, 5, 30)));
    QCOMPARE(day.entry, RegionalFormat::longTime(QTime(8, 2, 11)));

    // On the day of his dismissal a dismissed employee still worked.
    QCOMPARE(ManualRegistration::add(&m_db->store(), QStringLiteral("ñú7"), QDate(2026, 12, 22),
                                     Kind::Entry, QTime(9, 0), QStringLiteral("Reloj descompuesto"))
                 .outcome,
             Outcome::Stored);
}

void TestManualRegistration::theReportMarksTheDay()
{
    QCOMPARE(ManualRegistration::add(&m_db->store(), QStringLiteral("A001"), wednesday, Kind::Exit,
                                     QTime(16, 0), QStringLiteral("Olvidó marcar"))
                 .outcome,
             Outcome::Stored);
    // Monday to Wednesday takes in Tuesday's clock exit as well, so a mark given to that day too
    // would show up in the list compared below.
    AttendanceRequest request;
    request.from = QDate(2026, 12, 21);
    request.to = wednesday;
    request.today = now.date();
    request.timeZone = QTimeZone::systemTimeZone();
    QString problem;
    QVERIFY2(AttendanceSource::read(m_db->store(), QString(), &request, &problem), qPrintable(problem));
    const AttendanceReport report = AttendanceEngine::compute(request);
    QStringList marked;
    for (const AttendanceRow &row : report.rows) {
        if (row.remarks.contains(QStringLiteral("Registro manual")))
            marked << row.controlNumber + QLatin1Char(' ') + row.date.toString(Qt::ISODate);
    }
    // The clock's own days carry no mark, the corrected one does, with its hours.
    QCOMPARE(marked, QStringList{QStringLiteral("A001 2026-12-23")});
    for (const AttendanceRow &row : report.rows) {
        // From the clock's 08:02:11 to the manual 16:00:00 are 7 h 57 min 49 s. The report counts
        // whole minutes, so the expected figure is 477 and not 478.
        if (row.controlNumber == QLatin1String("A001") && row.date == wednesday)
            QCOMPARE(row.workedMinutes, std::optional<qint64>(7 * 60 + 57));
    }
}

// Each row asks for a day and kind that is taken already, by the clock from init() or by the
// manual registration named in first.
void TestManualRegistration::oneOfEachKindADay_data()
{
    QTest::addColumn<QString>("first"); // a manual registration before, "" for none
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QDate>("day");

    QTest::newRow("the clock's entry of the day") << ""
                                                  << "A001" << Kind::Entry << wednesday;
    QTest::newRow("the clock's, in other letter case") << ""
                                                       << "a001" << Kind::Entry << wednesday;
    // Here the stored number is the one in small letters and the request comes in capitals, so
    // letter case has to be ignored on both sides.
    QTest::newRow("the clock's, typed in small letters")
        << ""
        << "A001" << Kind::Exit << wednesday.addDays(-1);
    QTest::newRow("one entered by hand already") << "A001"
                                                 << "a001" << Kind::Exit << wednesday.addDays(-2);
}

void TestManualRegistration::oneOfEachKindADay()
{
    QFETCH(QString, first);
    QFETCH(QString, numCon);
    QFETCH(Kind, kind);
    QFETCH(QDate, day);

    if (!first.isEmpty())
        QCOMPARE(ManualRegistration::add(&m_db->store(), first, day, kind, QTime(10, 0),
                                         QStringLiteral("Primero"))
                     .outcome,
                 Outcome::Stored);
    // Taken after the first registration, so that the comparison covers the refused one alone.
    const QStringList before = records();
    const QStringList logBefore = logRows();
    // 11:00 differs from the stored hours, 08:02:11, 16:00 and 10:00: what counts as a duplicate
    // is the day and the kind, whatever the time.
    const ManualRegistration::Result result = ManualRegistration::add(
        &m_db->store(), numCon, day, kind, QTime(11, 0), QStringLiteral("Segundo"));
    QCOMPARE(result.outcome, Outcome::Duplicate);
    QCOMPARE(result.message(numCon), QStringLiteral("Ya existe un registro de ese tipo para ese día"));
    QCOMPARE(records(), before);
    QCOMPARE(logRows(), logBefore);
    // The other kind of the same day is still free.
    const Kind other = kind == Kind::Entry ? Kind::Exit : Kind::Entry;
    QCOMPARE(ManualRegistration::add(&m_db->store(), numCon, day, other, QTime(11, 0), QStringLiteral("Otro"))
                 .outcome,
             Outcome::Stored);
}

void TestManualRegistration::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("said");

    // A day on which A001 has no registration, so that a refusal cannot come from a duplicate.
    const QDate monday(2026, 12, 21);
    const QString reason = QStringLiteral("Olvidó marcar");
    QTest::newRow("no reason") << "A001" << monday << QTime(8, 0) << "" << Outcome::EmptyReason
                               << "el motivo";
    QTest::newRow("blanks for a reason")
        << "A001" << monday << QTime(8, 0) << " \t " << Outcome::EmptyReason << "es obligatorio";
    QTest::newRow("no time") << "A001" << monday << QTime() << reason << Outcome::InvalidTime
                             << "La fecha o la hora no es válida";
    QTest::newRow("no day") << "A001" << QDate() << QTime(8, 0) << reason << Outcome::InvalidTime
                            << "no es válida";
    // One second past the fixed noon, the nearest whole second that has to be refused.
    QTest::newRow("later today") << "A001" << now.date() << QTime(12, 0, 1) << reason
                                 << Outcome::FutureMoment << "todavía no llega";
    // Its hour is earlier than the clock's, so a comparison of times without dates would let it
    // through.
    QTest::newRow("tomorrow") << "A001" << now.date().addDays(1) << QTime(7, 0) << reason
                              << Outcome::FutureMoment << "todavía no llega";
    // The day after the dismissal is the first one refused; the 22nd itself is accepted in
    // storedAsTheClockStoresOneWithItsMark().
    QTest::newRow("after the dismissal") << "ñú7" << wednesday << QTime(8, 0) << reason
                                         << Outcome::AfterDismissal << "dado de baja desde el";
    QTest::newRow("unknown number")
        << "Z9" << monday << QTime(8, 0) << reason << Outcome::NoSuchEmployee << "«Z9»";
    // A number is matched whole, never by its beginning.
    QTest::newRow("part of a number")
        << "A00" << monday << QTime(8, 0) << reason << Outcome::NoSuchEmployee << "«A00»";
}

void TestManualRegistration::refusalsWriteNothing()
{
    QFETCH(QString, numCon);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(QString, reason);
    QFETCH(Outcome, outcome);
    QFETCH(QString, said);

    const QStringList before = records();
    const QStringList logBefore = logRows();
    const ManualRegistration::Result result =
        ManualRegistration::add(&m_db->store(), numCon, day, Kind::Entry, time, reason);
    QCOMPARE(result.outcome, outcome);
    QVERIFY2(result.message(numCon).contains(said), qPrintable(result.message(numCon)));
    // Whatever the cause, the message also has to say that nothing (nada) was stored.
    QVERIFY(result.message(numCon).contains(QStringLiteral("nada")));
    QCOMPARE(records(), before);
    QCOMPARE(logRows(), logBefore);
}

// A registration and its audit row are stored both or not at all. Each row makes the insert into
// one of the two tables fail; registroSalidas is the one that a Kind::Exit writes to.
void TestManualRegistration::aFailedWriteStoresNeither_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("the registration refused") << Schema::registroSalidas();
    QTest::newRow("the audit row refused") << Schema::bitacora();
}

void TestManualRegistration::aFailedWriteStoresNeither()
{
    QFETCH(QString, table);
    const QStringList before = records();
    const QStringList logBefore = logRows();
    if (TestBackend::isPostgres()) {
        // A PostgreSQL trigger needs a function to call. The test drops the trigger at its end but
        // not the function, and OR REPLACE lets it be defined again where it still exists.
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION prueba_falla() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$BEGIN RAISE EXCEPTION 'falla forzada'; END$$"));
        exec(QStringLiteral("CREATE TRIGGER prueba_insert BEFORE INSERT ON \"%1\" FOR EACH ROW "
                            "EXECUTE FUNCTION prueba_falla()")
                 .arg(table));
    } else {
        exec(QStringLiteral("CREATE TRIGGER prueba_insert BEFORE INSERT ON \"%1\" BEGIN "
                            "SELECT RAISE(ABORT, 'falla forzada'); END")
                 .arg(table));
    }
    const ManualRegistration::Result result =
        ManualRegistration::add(&m_db->store(), QStringLiteral("A001"), wednesday, Kind::Exit,
                                QTime(16, 0), QStringLiteral("Olvidó"));
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY2(result.message(QStringLiteral("A001")).startsWith(QStringLiteral("No se guardó el registro: ")),
             qPrintable(result.message(QStringLiteral("A001"))));
    // In the row with the audit table, the registration itself meets no obstacle, so unchanged
    // records show that it was undone or never written.
    QCOMPARE(records(), before);
    QCOMPARE(logRows(), logBefore);

    // PostgreSQL wants the table's name after the trigger's, while SQLite does not take it; the
    // empty string fills the place there.
    exec(QStringLiteral("DROP TRIGGER prueba_insert%1")
             .arg(TestBackend::isPostgres() ? QStringLiteral(" ON \"%1\"").arg(table) : QString()));
    // The same registration now goes through. Had the failed attempt left a record behind, this
    // would be a duplicate.
    QCOMPARE(ManualRegistration::add(&m_db->store(), QStringLiteral("A001"), wednesday, Kind::Exit,
                                     QTime(16, 0), QStringLiteral("Olvidó"))
                 .outcome,
             Outcome::Stored);
}

void TestManualRegistration::aTimeTheClocksSkipIsRefused()
{
    // Where the clocks go forward at 02:00 on 29 March, 02:30 is no moment of that day;
    // it is refused, never stored as the 03:30 Qt would make of it.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Madrid");
    // The C library keeps the zone it has read, so a changed TZ takes effect after tzset().
    tzset();
    // A guard and not plain statements at the end, because a failing QCOMPARE returns at once and
    // later tests would then run in the Madrid zone. isNull() tells an unset TZ, which has to be
    // unset again, from one set to an empty string.
    const auto restore = qScopeGuard([&zone] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    const QStringList before = records();
    const QString reason = QStringLiteral("Olvidó marcar");
    // At 02:00 the offset goes from +01:00 to +02:00 and the clocks show 03:00, so the times from
    // 02:00 up to 03:00 do not exist that day.
    QCOMPARE(ManualRegistration::add(&m_db->store(), QStringLiteral("A001"), QDate(2026, 3, 29),
                                     Kind::Entry, QTime(2, 30), reason)
                 .outcome,
             Outcome::InvalidTime);
    QCOMPARE(records(), before);
    // The hour after the change is stored with the day's new offset.
    QCOMPARE(ManualRegistration::add(&m_db->store(), QStringLiteral("A001"), QDate(2026, 3, 29),
                                     Kind::Entry, QTime(3, 30), reason)
                 .outcome,
             Outcome::Stored);
    // Searches the name=value text that records() builds. The offset +02:00 is the summer one;
    // with +01:00 the same 03:30 would name a moment an hour later.
    QCOMPARE(records().filter(QStringLiteral("Momento=2026-03-29T03:30:00+02:00")).size(), 1);
}

TIKORA_TEST_MAIN_GUILESS(TestManualRegistration)

#include "tst_manualregistration.moc"
