// The audit log's window, opened from the lookup window as the administrator does:
// the rows of the period and employee asked for, newest first, out of the user's
// reach to change, and exported as the CSV tikora-db audit prints.
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "employees/EmployeeDismissal.h"
#include "frmBitacora.h"
#include "frmNumeroControl.h"
#include "platform/Clock.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Each test gets its own fixture from init(), so all start from the same four rows, and the fixed
// clock lets them expect exact dates.
class tst_Bitacora : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheRowsNewestFirst();
    void filtersByPeriodAndEmployee_data();
    void filtersByPeriodAndEmployee();
    void exportsWhatItShows();
    void refusedExportSaysWhy();

private:
    frmBitacora *openFromLookup();
    static QStringList column(frmBitacora *window, int index);

    std::unique_ptr<DatabaseFixture> m_db;
};

void tst_Bitacora::init()
{
    // Drops messages left from before, so that the count in cleanup() is this test's own.
    MessageBox::takeShown();
    m_db = std::make_unique<DatabaseFixture>();
    // Two employees added on the 20th, one dismissed on the 22nd and the other on the 24th.
    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QString());
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), QString());
    Clock::setFixed(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("A001"), QDate(2026, 12, 22)).outcome,
             EmployeeDismissal::Outcome::Changed);
    Clock::setFixed(QDateTime(QDate(2026, 12, 24), QTime(11, 0)));
    // Asked for in small letters; the log is later expected to show the number as stored, "ÑÚ7".
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("ñú7"), QDate(2026, 12, 24)).outcome,
             EmployeeDismissal::Outcome::Changed);
}

void tst_Bitacora::cleanup()
{
    // The windows go first, while the database they were opened on still exists.
    AdminWindows::discardAll();
    m_db.reset();
    Clock::reset();
    // A message that no test took fails it here, so a test that expects one must take it itself.
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

// Returns null at the first step that fails, for the caller's QVERIFY to report: the QVERIFY macro
// cannot be used in a function that returns a value.
frmBitacora *tst_Bitacora::openFromLookup()
{
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    if (!QTest::qWaitForWindowExposed(lookup))
        return nullptr;
    auto *button = lookup->findChild<QPushButton *>(QStringLiteral("cmdBitacora"));
    if (!button || button->text() != QStringLiteral("&Bitácora..."))
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    // Asked for straight after the click, so the button has to open the window before its handler
    // returns.
    frmBitacora *window = AdminWindows::bitacora();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    // The lookup window stays for the next number.
    return lookup->isVisible() ? window : nullptr;
}

// Reads the cells from top to bottom, in the order shown. Each row needs an item in that column,
// as item() gives null for a cell without one.
QStringList tst_Bitacora::column(frmBitacora *window, int index)
{
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdBitacora"));
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, index)->text();
    return texts;
}

void tst_Bitacora::showsTheRowsNewestFirst()
{
    frmBitacora *window = openFromLookup();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Bitácora"));
    // The last month up to today.
    QCOMPARE(window->findChild<QDateEdit *>(QStringLiteral("dtpHasta"))->date(), QDate(2026, 12, 24));
    // The clock still stands on 24 December, and one calendar month back is 24 November.
    QCOMPARE(window->findChild<QDateEdit *>(QStringLiteral("dtpDesde"))->date(), QDate(2026, 11, 24));
    QCOMPARE(column(window, 4),
             (QStringList{QStringLiteral("baja"), QStringLiteral("baja"),
                          QStringLiteral("alta de empleado"), QStringLiteral("alta de empleado")}));
    // Both additions were made at 09:00 on the 20th, so time alone cannot order them: ÑÚ7, added
    // second, has to come before A001.
    QCOMPARE(column(window, 5),
             (QStringList{QStringLiteral("ÑÚ7"), QStringLiteral("A001"), QStringLiteral("ÑÚ7"),
                          QStringLiteral("A001")}));
    // Compared up to the seconds; what follows them is left open.
    QVERIFY(column(window, 0).first().startsWith(QStringLiteral("2026-12-24T11:00:00")));
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdBitacora"));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->horizontalHeaderItem(7)->text(), QStringLiteral("Texto anterior"));
}

void tst_Bitacora::filtersByPeriodAndEmployee_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QStringList>("numbers");

    // The same day at both ends takes in that whole day: the dismissal at 10:00 on the 22nd is
    // found.
    QTest::newRow("one day") << QDate(2026, 12, 22) << QDate(2026, 12, 22) << QString()
                             << QStringList{"A001"};
    // Small letters find the stored "ÑÚ7", once for its addition and once for its dismissal.
    QTest::newRow("one employee, other case") << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                              << QStringLiteral("ñú7") << QStringList{"ÑÚ7", "ÑÚ7"};
    // The period leaves out A001's addition on the 20th and the employee leaves out ÑÚ7's
    // dismissal on the 24th, so one row remains.
    QTest::newRow("both") << QDate(2026, 12, 21) << QDate(2026, 12, 24) << QStringLiteral("a001")
                          << QStringList{"A001"};
    // Starts the day after the last row, which also covers the export button with an empty grid.
    QTest::newRow("nothing") << QDate(2026, 12, 25) << QDate(2026, 12, 31) << QString() << QStringList{};
}

void tst_Bitacora::filtersByPeriodAndEmployee()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, employee);
    QFETCH(QStringList, numbers);
    frmBitacora *window = openFromLookup();
    QVERIFY(window);
    window->findChild<QDateEdit *>(QStringLiteral("dtpDesde"))->setDate(from);
    window->findChild<QDateEdit *>(QStringLiteral("dtpHasta"))->setDate(to);
    window->findChild<QLineEdit *>(QStringLiteral("txtEmpleado"))->setText(employee);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdMostrar")), Qt::LeftButton);
    QCOMPARE(column(window, 5), numbers);
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cmdExportar"))->isEnabled(),
             !numbers.isEmpty());
}

void tst_Bitacora::exportsWhatItShows()
{
    frmBitacora *window = openFromLookup();
    QVERIFY(window);
    // The period keeps its default, 24 November to 24 December, which the direct read below has to
    // repeat.
    window->findChild<QLineEdit *>(QStringLiteral("txtEmpleado"))->setText(QStringLiteral("A001"));
    QVERIFY(window->showRows());
    const QString fileName = TestFolders::root() + QStringLiteral("/bitácora.csv");
    QVERIFY(window->exportTo(fileName));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    StoreError error;
    const auto rows = AuditLog::read(m_db->store(), QDate(2026, 11, 24), QDate(2026, 12, 24),
                                     QStringLiteral("A001"), &error);
    QVERIFY(rows);
    // Without this, two empty exports would compare equal and prove nothing.
    QCOMPARE(rows->size(), 2);
    // Byte for byte, so encoding, separators and line ends count too.
    QCOMPARE(file.readAll(), AuditLog::toCsv(*rows, QLocale()));
}

void tst_Bitacora::refusedExportSaysWhy()
{
    frmBitacora *window = openFromLookup();
    QVERIFY(window);
    const QString fileName = TestFolders::root() + QStringLiteral("/no existe/bitácora.csv");
    // The folder "no existe" is not there, so the file cannot be created.
    QVERIFY(!window->exportTo(fileName));
    // Taken here, or cleanup() would count it as unexpected.
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("No se pudo guardar la bitácora en ") + fileName),
             qPrintable(shown.first().text));
    QVERIFY(!QFile::exists(fileName));
    QVERIFY(window->isVisible());
}

TIKORA_TEST_MAIN(tst_Bitacora)

#include "tst_bitacora.moc"
