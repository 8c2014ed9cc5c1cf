// What one employee has on record for a day, read from both registration tables
// of a real database, as the employee window shows it.
#include "DatabaseFixture.h"
#include "TestFolders.h"

#include "employees/DayRegistrations.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "text/RegionalFormat.h"

#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {
const QDate today(2026, 12, 24);

// A row as the time clock stores it; without a moment, a row from before the
// moment and the day were kept.
void addRegistration(DatabaseFixture &db, const QString &table, const QString &numCon,
                     const QDateTime &moment, bool withMoment = true)
{
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    QHash<QString, QVariant> fields{{QStringLiteral("NumCon"), numCon},
                                    {QStringLiteral("Fecha"), RegionalFormat::shortDate(moment.date())},
                                    {timeField, RegionalFormat::longTime(moment.time())}};
    if (withMoment) {
        fields.insert(QStringLiteral("Momento"), moment);
        fields.insert(QStringLiteral("Día"), moment.date());
    }
    db.addRecord(table, fields);
}
} // namespace

class TestDayRegistrations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void read_data();
    void read();
    void timeOfAMomentInAnotherOffset();
    void aStoreThatCannotBeReadSaysSo();

private:
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestDayRegistrations::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString entries = Schema::registroEntradas();
    const QString exits = Schema::registroSalidas();
    addRegistration(*m_db, entries, QStringLiteral("E01"), QDateTime(today, QTime(8, 2, 11)));
    addRegistration(*m_db, exits, QStringLiteral("e01"), QDateTime(today, QTime(16, 31, 5)));
    addRegistration(*m_db, entries, QStringLiteral("E01"), QDateTime(today.addDays(-1), QTime(7, 55)));
    addRegistration(*m_db, exits, QStringLiteral("E01"), QDateTime(today.addDays(1), QTime(17, 0)));
    addRegistration(*m_db, entries, QStringLiteral("E02"), QDateTime(today.addDays(-1), QTime(9, 0)));
    addRegistration(*m_db, entries, QStringLiteral("Ñandú"), QDateTime(today, QTime(6, 0)));
    // Its texts say today, but it has no day: it never refuses a registration, so it
    // is not what the day has on record either.
    addRegistration(*m_db, entries, QStringLiteral("E03"), QDateTime(today, QTime(7, 0)), false);
}

void TestDayRegistrations::cleanup()
{
    m_db.reset();
}

void TestDayRegistrations::read_data()
{
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("entry"); // null: none on record
    QTest::addColumn<QTime>("exit");
    QTest::newRow("both, today") << "E01" << today << QTime(8, 2, 11) << QTime(16, 31, 5);
    QTest::newRow("number in other case") << "e01" << today << QTime(8, 2, 11) << QTime(16, 31, 5);
    QTest::newRow("accented number in other case") << "ñANDÚ" << today << QTime(6, 0) << QTime();
    QTest::newRow("yesterday's entry only") << "E01" << today.addDays(-1) << QTime(7, 55) << QTime();
    QTest::newRow("another employee's day") << "E02" << today << QTime() << QTime();
    QTest::newRow("a row without its day") << "E03" << today << QTime() << QTime();
    QTest::newRow("a number that is only the start of one") << "E0" << today << QTime() << QTime();
    QTest::newRow("a wildcard matches only itself") << "E%" << today << QTime() << QTime();
    QTest::newRow("nobody") << "" << today << QTime() << QTime();
}

void TestDayRegistrations::read()
{
    QFETCH(QString, numCon);
    QFETCH(QDate, day);
    QFETCH(QTime, entry);
    QFETCH(QTime, exit);
    DayRegistrations found;
    found.entry = QStringLiteral("antes");
    StoreError error;
    QVERIFY2(DayRegistrations::read(m_db->store(), numCon, day, &found, &error),
             qPrintable(error.message()));
    QCOMPARE(found.entry, entry.isNull() ? QString() : RegionalFormat::longTime(entry));
    QCOMPARE(found.exit, exit.isNull() ? QString() : RegionalFormat::longTime(exit));
}

// The clock showed the moment's own local time; the machine's zone now is no matter.
void TestDayRegistrations::timeOfAMomentInAnotherOffset()
{
    const QDateTime moment(today, QTime(8, 2, 11), QTimeZone(QByteArrayLiteral("America/Mexico_City")));
    QVERIFY(moment.isValid());
    addRegistration(*m_db, Schema::registroEntradas(), QStringLiteral("MX"), moment);
    DayRegistrations found;
    QVERIFY(DayRegistrations::read(m_db->store(), QStringLiteral("MX"), today, &found, nullptr));
    QCOMPARE(found.entry, RegionalFormat::longTime(QTime(8, 2, 11)));
}

void TestDayRegistrations::aStoreThatCannotBeReadSaysSo()
{
    QSqlQuery query(m_db->store().connection());
    QVERIFY(query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(Schema::registroSalidas())));
    DayRegistrations found;
    found.entry = QStringLiteral("antes");
    StoreError error;
    QVERIFY(!DayRegistrations::read(m_db->store(), QStringLiteral("E01"), today, &found, &error));
    QVERIFY(error.isSet());
    QCOMPARE(found.entry, QStringLiteral("antes")); // nothing half-read
}

TIKORA_TEST_MAIN_GUILESS(TestDayRegistrations)
#include "tst_dayregistrations.moc"
