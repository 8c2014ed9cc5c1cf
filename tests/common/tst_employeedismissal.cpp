// An employee dismissed and taken back without a window, on the file or (with
// -backend postgres) the test server: the record a find of the number gives gets
// the day, and nothing else changes; the refusals write nothing at all.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "employees/EmployeeDismissal.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QTest>

#include <memory>

using Outcome = EmployeeDismissal::Outcome;
// Registers the enum as a metatype so that QTest can carry it in a data column and QFETCH can read
// it back. The macro has to stand at global namespace scope, outside the test class.
Q_DECLARE_METATYPE(EmployeeDismissal::Outcome)

class TestEmployeeDismissal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dismissesTheFoundRecordAndReinstatesIt();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();

private:
    // Every record of tbDatos and both registration tables, in their order.
    QList<StoredRecord> records();

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestEmployeeDismissal::init()
{
    // QTest calls this before each test function and each data row, so a dismissal made in one row
    // is gone by the next.
    m_db = std::make_unique<DatabaseFixture>();
    // The order of these calls matters: the tests address the records by position, A001 at 0, ÑÚ7
    // at 1 and ñú7 at 2.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")}});
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), QStringLiteral("de Íñigo"),
                      {{QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")}});
    // The same number again, later in the table: the sign-in never reaches it.
    m_db->addEmployee(QStringLiteral("ñú7"), QStringLiteral("Otro Íñigo"), QStringLiteral("otro"));
    // A registration under the same number, so that comparing the tables would also show a
    // dismissal that touched more than the employee's own record.
    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("ÑÚ7")},
                     {QStringLiteral("Fecha"), QStringLiteral("22/12/26")},
                     {QStringLiteral("Momento"), QStringLiteral("2026-12-22T08:00:00-06:00")},
                     {QStringLiteral("Día"), QStringLiteral("2026-12-22")}});
}

void TestEmployeeDismissal::cleanup()
{
    m_db.reset();
}

QList<StoredRecord> TestEmployeeDismissal::records()
{
    QList<StoredRecord> all;
    // Employees come first, so their positions are the same here as in tbDatos, and the one
    // registration follows at 3. Two snapshots can be compared index by index.
    for (const QString &table : {Schema::datos(), Schema::registroEntradas(), Schema::registroSalidas()})
        all += m_db->records(table);
    return all;
}

void TestEmployeeDismissal::dismissesTheFoundRecordAndReinstatesIt()
{
    const QList<StoredRecord> before = records();
    const QDate day(2026, 12, 24);
    // The typed ñÚ7 equals neither stored spelling, ÑÚ7 nor ñú7. The find ignores letter case and
    // takes the first match in table order, the record at 1.
    EmployeeDismissal::Result result =
        EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("ñÚ7"), day);
    QVERIFY2(result.outcome == Outcome::Changed, qPrintable(result.message(QStringLiteral("ñÚ7"), true)));

    QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        // The expected values are the old ones with the day added at position 1 only. Comparing
        // whole records catches a field changed by mistake as well as a missing day.
        QHash<QString, QVariant> expected = before.at(i).values;
        if (i == 1)
            expected.insert(Schema::baja(), QStringLiteral("2026-12-24"));
        QCOMPARE(after.at(i).key, before.at(i).key);
        QCOMPARE(after.at(i).values, expected);
    }
    // The stored text 2026-12-24 reads back as the same date. The record at 2 has the same number
    // but for letter case, was not dismissed, and so gives an invalid date.
    QCOMPARE(EmployeeDismissal::dismissedOn(after.at(1)), day);
    QVERIFY(!EmployeeDismissal::dismissedOn(after.at(2)).isValid());

    result = EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("ÑÚ7"));
    QVERIFY2(result.outcome == Outcome::Changed, qPrintable(result.message(QStringLiteral("ÑÚ7"), false)));
    after = records();
    QVERIFY(after.at(1).values.value(Schema::baja()).isNull());
    // Dismissing and then reinstating leads back to the first snapshot, for the registration as
    // well as the employees.
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

void TestEmployeeDismissal::refusalsWriteNothing_data()
{
    // The last column holds only a part of the expected message, which the test looks for with
    // contains.
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<bool>("dismissedBefore");
    QTest::addColumn<bool>("dismissing");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("said");

    QTest::newRow("unknown number")
        << QStringLiteral("Z9") << false << true << Outcome::NoSuchEmployee
        << QStringLiteral("Ningún empleado tiene el número de control «Z9»");
    QTest::newRow("reinstating nobody") << QStringLiteral("Z9") << false << false << Outcome::NoSuchEmployee
                                        << QStringLiteral("Ningún empleado");
    // A number is matched whole, never by its beginning.
    QTest::newRow("part of a number") << QStringLiteral("A00") << false << true
                                      << Outcome::NoSuchEmployee << QStringLiteral("«A00»");
    // The test first dismisses A001 on 1 December, then this row asks for 24 December under the
    // spelling a001. As nothing may change, the earlier day has to stay.
    QTest::newRow("dismissed twice") << QStringLiteral("a001") << true << true << Outcome::AlreadyDone
                                     << QStringLiteral("ya estaba dado de baja");
    QTest::newRow("reinstating an active one")
        << QStringLiteral("A001") << false << false << Outcome::AlreadyDone
        << QStringLiteral("no está dado de baja");
}

void TestEmployeeDismissal::refusalsWriteNothing()
{
    QFETCH(QString, numCon);
    QFETCH(bool, dismissedBefore);
    QFETCH(bool, dismissing);
    QFETCH(Outcome, outcome);
    QFETCH(QString, said);

    // This dismissal must come before the snapshot below, since its write belongs to the starting
    // state and not to the refused call.
    if (dismissedBefore)
        QCOMPARE(
            EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("A001"), QDate(2026, 12, 1)).outcome,
            Outcome::Changed);
    const QList<StoredRecord> before = records();
    const EmployeeDismissal::Result result = dismissing
        ? EmployeeDismissal::dismiss(&m_db->store(), numCon, QDate(2026, 12, 24))
        : EmployeeDismissal::reinstate(&m_db->store(), numCon);
    QCOMPARE(result.outcome, outcome);
    QVERIFY2(result.message(numCon, dismissing).contains(said),
             qPrintable(result.message(numCon, dismissing)));
    const QList<StoredRecord> after = records();
    // A differing count ends the test here, so the loop can index both lists by the same position.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

TIKORA_TEST_MAIN_GUILESS(TestEmployeeDismissal)

#include "tst_employeedismissal.moc"
