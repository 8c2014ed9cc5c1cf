// The desk's name lookup without a window, on a real database.
#include "DatabaseFixture.h"
#include "TestFolders.h"

#include "employees/EmployeeDismissal.h"
#include "employees/NameLookup.h"
#include "store/RecordView.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

// Each test, and each row of finds(), gets its own database and lookup from init(), because Qt
// Test calls init() and cleanup() around every run. Changes such as a dismissal or a renamed table
// do not reach the next one.
class TestNameLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void finds_data();
    void finds();
    void nameNobodyHasKeepsTheEmployeeFoundBefore();
    void dismissedEmployeeIsPassedOver();
    void lookupThatCannotRunSaysWhy();

private:
    // The lookup's view is opened on this fixture's store, so the fixture has to outlive the
    // lookup.
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<NameLookup> m_lookup;
};

void TestNameLookup::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    // The number is given twice: as the employee's own number and as the field that the lookup
    // reads back through numberField().
    const auto add = [this](const QString &number, const QString &name) {
        m_db->addEmployee(number, name, QString(), {{NameLookup::numberField(), number}});
    };
    // Added first so that the view starts on a record none of the searches ask for. A number of
    // P-000 then shows that no search has moved the view.
    add(QStringLiteral("P-000"), QStringLiteral("Primero de la Tabla"));
    add(QStringLiteral("A-001"), QStringLiteral("José Pérez"));
    add(QStringLiteral("B-002"), QStringLiteral("Ana Ruiz"));
    add(QStringLiteral("C-003"), QStringLiteral("O'Brien \"El Toro\""));
    add(QStringLiteral("E-005"), QStringLiteral("Ana Ruiz")); // never found: the first one is
    m_lookup = std::make_unique<NameLookup>();
    QVERIFY(m_lookup->view()->open(&m_db->store()));
}

void TestNameLookup::cleanup()
{
    // The lookup goes first, while the store its view is open on still exists.
    m_lookup.reset();
    m_db.reset();
}

void TestNameLookup::finds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("number");

    QTest::newRow("exact name") << QStringLiteral("Ana Ruiz") << true << QStringLiteral("B-002");
    // Two employees share this name, and the one added first, B-002, is expected, not E-005.
    QTest::newRow("other letter case") << QStringLiteral("aNA rUIZ") << true << QStringLiteral("B-002");
    QTest::newRow("accents in other case")
        << QStringLiteral("JOSÉ PÉREZ") << true << QStringLiteral("A-001");
    QTest::newRow("quotes taken literally")
        << QStringLiteral("O'Brien \"El Toro\"") << true << QStringLiteral("C-003");
    // Before any find the view stands on the table's first record.
    QTest::newRow("nothing trimmed") << QStringLiteral("Ana Ruiz ") << false << QStringLiteral("P-000");
    QTest::newRow("a wildcard matches only itself")
        << QStringLiteral("Ana%") << false << QStringLiteral("P-000");
    QTest::newRow("empty") << QString() << false << QStringLiteral("P-000");
}

void TestNameLookup::finds()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, number);

    QCOMPARE(m_lookup->number(), QStringLiteral("P-000"));
    // find() tells whether the search could run, and found() whether somebody has the name. A name
    // nobody has therefore gives true here and false on the next line.
    QVERIFY(m_lookup->find(name));
    QCOMPARE(m_lookup->found(), found);
    QCOMPARE(m_lookup->number(), number);
}

void TestNameLookup::nameNobodyHasKeepsTheEmployeeFoundBefore()
{
    QVERIFY(m_lookup->find(QStringLiteral("José Pérez")));
    // The miss runs without error but leaves the view on José Pérez, so number() alone does not
    // tell a hit from a miss.
    QVERIFY(m_lookup->find(QStringLiteral("Nadie Conocido")));
    QVERIFY(!m_lookup->found());
    QCOMPARE(m_lookup->number(), QStringLiteral("A-001"));
    QVERIFY(m_lookup->find(QStringLiteral("Ana Ruiz")));
    QCOMPARE(m_lookup->number(), QStringLiteral("B-002"));
}

// A dismissed employee's name is nobody's, unless an active one has it too.
void TestNameLookup::dismissedEmployeeIsPassedOver()
{
    // Dismissing the first Ana Ruiz leaves E-005 as the only active employee with that name.
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("B-002"), QDate(2026, 12, 1)).outcome,
             EmployeeDismissal::Outcome::Changed);
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("A-001"), QDate(2026, 12, 1)).outcome,
             EmployeeDismissal::Outcome::Changed);
    QVERIFY(m_lookup->find(QStringLiteral("José Pérez")));
    QVERIFY(!m_lookup->found());
    // The view has not moved from its first record, as the only José Pérez is dismissed.
    QCOMPARE(m_lookup->number(), QStringLiteral("P-000"));
    QVERIFY(m_lookup->find(QStringLiteral("ana ruiz")));
    QVERIFY(m_lookup->found());
    QCOMPARE(m_lookup->number(), QStringLiteral("E-005"));

    // The number is stored as A-001, so this also checks that letter case does not matter when
    // reinstating.
    QCOMPARE(EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("a-001")).outcome,
             EmployeeDismissal::Outcome::Changed);
    QVERIFY(m_lookup->find(QStringLiteral("José Pérez")));
    QVERIFY(m_lookup->found());
    QCOMPARE(m_lookup->number(), QStringLiteral("A-001"));
}

void TestNameLookup::lookupThatCannotRunSaysWhy()
{
    QVERIFY(m_lookup->find(QStringLiteral("Ana Ruiz")));
    QSqlQuery query(m_db->store().connection());
    // With the table gone under its old name, the next search fails to run instead of finding
    // nobody.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"tbDatos\" RENAME TO \"tbDatosAparte\"")));
    QVERIFY(!m_lookup->find(QStringLiteral("José Pérez")));
    QVERIFY(!m_lookup->lastError().message().isEmpty());
    // A search that fails keeps the employee found before, just as a miss does.
    QCOMPARE(m_lookup->number(), QStringLiteral("B-002"));
}

TIKORA_TEST_MAIN_GUILESS(TestNameLookup)
#include "tst_namelookup.moc"
