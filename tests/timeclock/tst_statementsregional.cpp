/*
 * Runs the payroll and benefits windows on a real database under a Spanish locale, where the comma
 * is the decimal separator and the dot groups thousands. Each test puts a record for the signed-in
 * employee into the database, opens a window by name and compares the texts of its edits. The
 * payroll test also reads the tax back from the store, where amounts are whole ten-thousandths.
 * The custom main picks the locale, and initTestCase checks it before any test depends on it.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "logic/VariabalesCompartidas.h"
#include "statements/StatementWindows.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

// The statements where the regional decimal separator is a comma: figures are
// read, the tax is written and the total is shown the regional way.
class TestStatementsRegional : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void payroll_data();
    void payroll();
    void benefits();

private:
    static QString text(QWidget *window, const char *name);
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestStatementsRegional::initTestCase()
{
    // If the locale set in main had not taken effect, the expected texts would be meaningless; a
    // failure here skips the tests.
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    VariabalesCompartidas::strNumControl = QStringLiteral("A1");
    VariabalesCompartidas::strNombre = QStringLiteral("Ana");
}

void TestStatementsRegional::init()
{
    m_db = std::make_unique<DatabaseFixture>();
}

void TestStatementsRegional::cleanup()
{
    for (const char *name : {"frmNomina", "frmPrestaciones"}) {
        if (QWidget *window = StatementWindows::find(QLatin1String(name)))
            window->close();
    }
    // Deferred deletions are not run without an event loop, so they are sent by hand. The closed
    // windows must be gone before the database they work on is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    QVERIFY(MessageBox::takeShown().isEmpty());
}

QString TestStatementsRegional::text(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QLatin1String(name))->text();
}

void TestStatementsRegional::payroll_data()
{
    QTest::addColumn<QString>("salary");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("storedTax");
    QTest::newRow("1234,56") << "1234,56"
                             << ""
                             << "185,184"
                             << "1049,376" << qint64(1851840);
    // The bonus raises the total but not the tax: 1333,33 + 10,5 - 199,9995 = 1143,8305.
    QTest::newRow("1333,33") << "1333,33"
                             << "10,5"
                             << "199,9995"
                             << "1143,8305" << qint64(1999995);
    // The dot is a thousands separator here, so the salary is one thousand: tax 150, total 850.
    QTest::newRow("grouped thousands") << "1.000"
                                       << ""
                                       << "150"
                                       << "850" << qint64(1500000);
    // 15% of 0,0001 is 0.000015, finer than the four decimals an amount can hold. Both fields are
    // expected to stay empty and the stored tax to read 0, as an unset value also would through
    // toLongLong.
    QTest::newRow("tax that is not a number") << "0,0001"
                                              << ""
                                              << ""
                                              << "" << qint64(0);
}

void TestStatementsRegional::payroll()
{
    QFETCH(QString, salary);
    QFETCH(QString, bonus);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    QFETCH(qint64, storedTax);
    QHash<QString, QVariant> record{{QStringLiteral("NumCon"), QStringLiteral("A1")},
                                    {QStringLiteral("SalarioSemanal"), salary}};
    if (!bonus.isEmpty())
        record.insert(QStringLiteral("PrimaVacacional"), bonus);
    m_db->addRecord(Schema::nomina(), record);

    QWidget *window = StatementWindows::open(QStringLiteral("frmNomina"));
    QVERIFY(window);
    QCOMPARE(text(window, "txtImpuestos"), tax);
    QCOMPARE(text(window, "txtTotal"), total);
    // The record is read only after the window has closed, so anything written on closing is
    // included.
    window->close();
    StoreError error;
    const auto stored = m_db->store().findFirst(Schema::nomina(), QStringLiteral("NumCon"),
                                                QStringLiteral("A1"), &error);
    QCOMPARE(stored->values.value(QStringLiteral("Impuestos")).toLongLong(), storedTax);
}

void TestStatementsRegional::benefits()
{
    // The dot in the vouchers must be read as grouping, yet the window shows the figure without
    // it: 0,1 + 1200,2001 = 1200,3001.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A1")},
                     {QStringLiteral("SeguroSocial"), QStringLiteral("0,1")},
                     {QStringLiteral("Vales"), QStringLiteral("1.200,2001")}});
    QWidget *window = StatementWindows::open(QStringLiteral("frmPrestaciones"));
    QCOMPARE(text(window, "txtVales"), QStringLiteral("1200,2001"));
    QCOMPARE(text(window, "txtTotal"), QStringLiteral("1200,3001"));
}

// As TIKORA_TEST_MAIN, but with a comma as the decimal separator: the system
// locale is read once, before the first window, so it is set before the
// application exists.
int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the machine's own settings
    // cannot bring back a decimal point.
    qputenv("LC_ALL", "es_ES.UTF-8");
    QApplication app(argc, argv);
    TestEnvironment::installSeams();
    TestStatementsRegional test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statementsregional.moc"
