/*
 * Runs the payroll statement on a new database fixture for each test and checks the texts it shows
 * and the tax it leaves in the payroll record. A test adds records, puts a control number and a
 * name into the shared VariabalesCompartidas, opens the window through StatementWindows and reads
 * the stored tax back over a second connection. Order matters throughout: the window takes up the
 * signed-in employee when it is activated, and it writes a pending tax at the next activation or
 * at the close. A message box that no test has taken fails the test in cleanup.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "logic/VariabalesCompartidas.h"
#include "statements/StatementWindows.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kNumCon = QStringLiteral("NumCon");

// The figures of a tbNomina record, in the order tests give them; a missing or
// empty one is left unset (it reads 0).
const QStringList kFigureFields = {
    QStringLiteral("SalarioSemanal"), QStringLiteral("PrimaVacacional"),
    QStringLiteral("HorasExtra"),     QStringLiteral("SeguroSocial"),
    QStringLiteral("ServCafeteria"),  QStringLiteral("FondoAhorros"),
    QStringLiteral("Afore"),          QStringLiteral("Vales")};

} // namespace

// The payroll statement on a real database: what it shows, and what it writes
// into the payroll record and when.
class TestFrmNomina : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void statement_data();
    void statement();
    void taxIsWrittenBackOnCloseNotOnHide();
    void nextEmployeeFirstGetsThePreviousTax();
    void employeeWithoutPayrollSeesNothingAndWritesNothing_data();
    void employeeWithoutPayrollSeesNothingAndWritesNothing();
    void weekOfTheEmployee();
    void sameTextsAtEveryActivation();
    void windowOpensOnce();
    void cannotOpenTheDatabase();

private:
    void addPayroll(const QString &numCon, const QStringList &figures, const QString &impuestos);
    QString storedTax(const QString &numCon);
    void setStoredTax(const QString &numCon, const QString &tax);
    static void signIn(const QString &numCon, const QString &nombre);
    static QWidget *openStatement();
    static QString text(QWidget *window, const char *name);
    static void reactivate(QWidget *window);
    static void closeAll();

    // Holds the database the statement writes to, so it has to outlive the window; cleanup closes
    // the window before resetting this.
    std::unique_ptr<DatabaseFixture> m_db;
};

// Qt Test calls this before each test function and each data row. The shared variables are static
// and would otherwise still name the previous test's employee.
void TestFrmNomina::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    signIn(QString(), QString());
}

void TestFrmNomina::cleanup()
{
    // The close can still write a tax into the payroll record, so it has to come while the
    // database exists.
    closeAll();
    m_db.reset();
    // No find, write-back or close was refused along the way.
    const auto shown = MessageBox::takeShown();
    // The choice of message text keeps first() from being called on an empty list.
    QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
}

void TestFrmNomina::closeAll()
{
    if (QWidget *window = StatementWindows::find(QStringLiteral("frmNomina")))
        window->close();
    // A closed window is destroyed by a deferred deletion, which waits for an event loop. Sending
    // it here removes the window at once, so the next test cannot find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stores one payroll record. The figure at position i goes into column kFigureFields.at(i), so at
// most eight may be given: "1000", "", "", "25" sets SalarioSemanal and SeguroSocial and leaves
// the two between them unset. impuestos is an amount such as 0.0007, not a count of
// ten-thousandths.
void TestFrmNomina::addPayroll(const QString &numCon, const QStringList &figures, const QString &impuestos)
{
    QHash<QString, QVariant> fields{{kNumCon, numCon},
                                    {QStringLiteral("NumeroControl"), numCon},
                                    {QStringLiteral("Impuestos"), impuestos}};
    for (qsizetype i = 0; i < figures.size(); ++i) {
        if (!figures.at(i).isEmpty())
            fields.insert(kFigureFields.at(i), figures.at(i));
    }
    m_db->addRecord(Schema::nomina(), fields);
}

// Gives the tax as the whole number the store keeps, in ten-thousandths: 150 comes back as
// 1500000. QVERIFY cannot be used in a function that returns a value, so a missing record yields a
// marker text that makes the caller's QCOMPARE fail and shows why.
QString TestFrmNomina::storedTax(const QString &numCon)
{
    // A connection of its own, as Administrador would read the file.
    StoreError error;
    auto other = Store::open(m_db->path(), &error);
    const auto record = other->findFirst(Schema::nomina(), kNumCon, numCon, &error);
    if (!record || !record->isValid())
        return QStringLiteral("<no record>");
    return QString::number(record->values.value(QStringLiteral("Impuestos")).toLongLong());
}

// Stands in for another program that changes the record while the statement is open. units are
// ten-thousandths, so 10000 means an amount of 1.
void TestFrmNomina::setStoredTax(const QString &numCon, const QString &units)
{
    StoreError error;
    auto other = Store::open(m_db->path(), &error);
    const auto record = other->findFirst(Schema::nomina(), kNumCon, numCon, &error);
    QVERIFY(record && record->isValid());
    QVERIFY(other->update(Schema::nomina(), record->key,
                          {{QStringLiteral("Impuestos"), units.toLongLong()}}, &error));
}

// The statement takes these up when it is activated, so a test that switches employees calls this
// first and reactivate afterwards.
void TestFrmNomina::signIn(const QString &numCon, const QString &nombre)
{
    VariabalesCompartidas::strNumControl = numCon;
    VariabalesCompartidas::strNombre = nombre;
}

QWidget *TestFrmNomina::openStatement()
{
    return StatementWindows::open(QStringLiteral("frmNomina"));
}

// A field that does not exist yields a marker text, never an empty one, so a check for a blank
// field cannot pass on a misspelt name.
QString TestFrmNomina::text(QWidget *window, const char *name)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// "&Aceptar" hides the statement; the employee window's menu shows it again.
void TestFrmNomina::reactivate(QWidget *window)
{
    // The button hides the window without closing it, so opening it again activates the same
    // object and runs its find, which first writes a tax still pending.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QVERIFY(window->isHidden());
    QCOMPARE(openStatement(), window);
}

// Tax is 15 % of SalarioSemanal alone. The total adds PrimaVacacional and HorasExtra to the salary
// and takes off the five other figures and the tax. Where a row gives no tax and no total, both
// fields stay blank and Impuestos keeps its old value.
void TestFrmNomina::statement_data()
{
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");
    // What Impuestos holds once the window is closed, in ten-thousandths; it held 7.
    QTest::addColumn<QString>("storedTax");

    //                                           salario  prima  horas seguro cafet. fondo  afore  vales
    QTest::newRow("salary only") << QStringList{"1000"} << "150"
                                 << "850"
                                 << "1500000";
    QTest::newRow("tax with a tenth of a cent") << QStringList{"1333.33"} << "199.9995"
                                                << "1133.3305"
                                                << "1999995";
    // 1234.56 * 0.15 = 185.184; a tax rounded to 185.18 would give 1049.38 instead of 1049.376.
    QTest::newRow("tax not rounded to cents") << QStringList{"1234.56"} << "185.184"
                                              << "1049.376"
                                              << "1851840";
    QTest::newRow("extras add") << QStringList{"1000", "100", "50"} << "150"
                                << "1000"
                                << "1500000";
    // From here five rows move a single 25 through the deductions, one column at a time: 1000 - 25
    // - 150 = 825. A column left out would give 850, one added by mistake 875.
    QTest::newRow("social security lowers") << QStringList{"1000", "", "", "25"} << "150"
                                            << "825"
                                            << "1500000";
    QTest::newRow("cafeteria lowers") << QStringList{"1000", "", "", "", "25"} << "150"
                                      << "825"
                                      << "1500000";
    QTest::newRow("savings lower") << QStringList{"1000", "", "", "", "", "25"} << "150"
                                   << "825"
                                   << "1500000";
    QTest::newRow("retirement lowers") << QStringList{"1000", "", "", "", "", "", "25"} << "150"
                                       << "825"
                                       << "1500000";
    QTest::newRow("vouchers lower") << QStringList{"1000", "", "", "", "", "", "", "25"} << "150"
                                    << "825"
                                    << "1500000";
    // 2000.5 + 120.25 + 80 = 2200.75; the deductions come to 170.85 and the tax to 300.075, which
    // leaves 1729.825.
    QTest::newRow("every figure") << QStringList{"2000.5", "120.25", "80",    "45.1",
                                                 "30",     "60",     "25.75", "10"}
                                  << "300.075"
                                  << "1729.825"
                                  << "3000750";
    QTest::newRow("deductions above pay") << QStringList{"100", "", "", "", "", "", "", "200"} << "15"
                                          << "-115"
                                          << "150000";
    // The tax text is read back as money for the total and for the record.
    QTest::newRow("tax finer than money") << QStringList{"0.001"} << "0.00015"
                                          << "0.0008"
                                          << "2";
    QTest::newRow("no salary") << QStringList{} << "0"
                               << "0"
                               << "0";
    // 15 % of the smallest amounts is written with an exponent: no amount.
    QTest::newRow("tax that is not a number") << QStringList{"0.0001"} << ""
                                              << ""
                                              << "7";
    // The sum of 1800000000000000 is more than a 64-bit count of ten-thousandths can hold. The tax
    // of 135000000000000 would fit by itself, yet without a total it is neither shown nor stored.
    QTest::newRow("total out of range") << QStringList{"900000000000000", "900000000000000"} << ""
                                        << ""
                                        << "7";
    // The same limit on the negative side. The tax alone would be 0, so the 7 that stays shows
    // that nothing was written.
    QTest::newRow("total out of range below")
        << QStringList{"0", "", "", "900000000000000", "900000000000000"} << ""
        << ""
        << "7";
}

// Takes one row from the record to the screen and back. Impuestos starts at 0.0007, which no row
// computes, so a 7 at the end proves that the close wrote nothing. Signing in as a1 finds the
// record of A1.
void TestFrmNomina::statement()
{
    QFETCH(QStringList, figures);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    QFETCH(QString, storedTax);

    m_db->addEmployee(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"), QString());
    addPayroll(QStringLiteral("A1"), figures, QStringLiteral("0.0007"));
    signIn(QStringLiteral("a1"), QStringLiteral("Ana Ruiz"));

    QWidget *window = openStatement();
    QVERIFY(window);
    // Shown, then activated: one activation, so nothing is written yet.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(text(window, "txtNombre"), QStringLiteral("Ana Ruiz"));
    QCOMPARE(text(window, "txtSueldo"), figures.value(0, QStringLiteral("0")));
    QCOMPARE(text(window, "txtImpuestos"), tax.isEmpty() ? QString() : tax);
    QCOMPARE(text(window, "txtTotal"), total.isEmpty() ? QString() : total);
    // this-> is needed because QFETCH declares a local storedTax that hides the method.
    QCOMPARE(this->storedTax(QStringLiteral("A1")), QStringLiteral("7"));

    window->close();
    // The close stores the shown text read back as an amount: 0.00015 becomes 0.0002 and is stored
    // as 2.
    QCOMPARE(this->storedTax(QStringLiteral("A1")), storedTax);
}

void TestFrmNomina::taxIsWrittenBackOnCloseNotOnHide()
{
    addPayroll(QStringLiteral("A1"), {QStringLiteral("1000")}, QStringLiteral("0"));
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));

    QWidget *window = openStatement();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QVERIFY(window->isHidden());
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("0"));

    // The next activation's find writes it first.
    QCOMPARE(openStatement(), window);
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("1500000"));

    // Administrador changes the record; the statement shows the tax anew and the
    // close stores it again.
    setStoredTax(QStringLiteral("A1"), QStringLiteral("10000"));
    reactivate(window);
    QCOMPARE(text(window, "txtImpuestos"), QStringLiteral("150"));
    // The activation leaves the 10000 alone: at the one before, the record already held the 150
    // that the window computed, so there was no change waiting to be stored.
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("10000"));
    window->close();
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("1500000"));
}

// The old tax has to be written before the window moves to the new record; the other way round,
// Ana's 150 would land in B2.
void TestFrmNomina::nextEmployeeFirstGetsThePreviousTax()
{
    addPayroll(QStringLiteral("A1"), {QStringLiteral("1000")}, QStringLiteral("0"));
    addPayroll(QStringLiteral("B2"), {"2000", "", "", "100"}, QStringLiteral("0"));
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));
    QWidget *window = openStatement();
    QCOMPARE(text(window, "txtTotal"), QStringLiteral("850"));

    signIn(QStringLiteral("B2"), QStringLiteral("Beto"));
    reactivate(window);
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("1500000"));
    QCOMPARE(storedTax(QStringLiteral("B2")), QStringLiteral("0"));
    QCOMPARE(text(window, "txtNombre"), QStringLiteral("Beto"));
    QCOMPARE(text(window, "txtSueldo"), QStringLiteral("2000"));
    QCOMPARE(text(window, "txtSeguro"), QStringLiteral("100"));
    QCOMPARE(text(window, "txtImpuestos"), QStringLiteral("300"));
    QCOMPARE(text(window, "txtTotal"), QStringLiteral("1600"));
    window->close();
    QCOMPARE(storedTax(QStringLiteral("B2")), QStringLiteral("3000000"));
}

void TestFrmNomina::employeeWithoutPayrollSeesNothingAndWritesNothing_data()
{
    QTest::addColumn<bool>("previousShown");
    QTest::newRow("after another employee's statement") << true;
    // The views open on the first records, which belong to someone else.
    QTest::newRow("first statement of the run") << false;
}

// Without a payroll record the window must blank its fields and let go of the record it stood on,
// or a tax could end up in the record of somebody else.
void TestFrmNomina::employeeWithoutPayrollSeesNothingAndWritesNothing()
{
    QFETCH(bool, previousShown);
    addPayroll(QStringLiteral("A1"), {"1000", "100", "50", "10", "20", "30", "40", "60"},
               QStringLiteral("0"));
    m_db->addRecord(Schema::horasExtras(),
                    {{kNumCon, QStringLiteral("A1")}, {QStringLiteral("Semana"), QStringLiteral("12")}});
    QWidget *window = nullptr;
    if (previousShown) {
        signIn(QStringLiteral("A1"), QStringLiteral("Ana"));
        window = openStatement();
        // 1150 of pay - 160 of deductions - 150 of tax = 840. Every column is filled, so a value
        // left behind would show up below.
        QCOMPARE(text(window, "txtTotal"), QStringLiteral("840"));
        signIn(QStringLiteral("B2"), QStringLiteral("Beto"));
        reactivate(window);
        // Leaving Ana's record wrote her own tax into it.
        QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("1500000"));
    } else {
        signIn(QStringLiteral("B2"), QStringLiteral("Beto"));
        window = openStatement();
    }

    QCOMPARE(text(window, "txtNombre"), QStringLiteral("Beto"));
    for (const char *field : {"Text2", "txtSueldo", "Text1", "txtHoras", "txtSeguro", "txtCafeteria",
                              "txtFondo", "txtAfore", "txtVales", "txtImpuestos", "txtTotal"})
        QVERIFY2(text(window, field).isEmpty(), field);

    // Administrador sets Ana's tax meanwhile; nothing of this window reaches it.
    setStoredTax(QStringLiteral("A1"), QStringLiteral("42"));
    reactivate(window);
    QVERIFY(text(window, "txtSueldo").isEmpty());
    window->close();
    QCOMPARE(storedTax(QStringLiteral("A1")), QStringLiteral("42"));
}

void TestFrmNomina::weekOfTheEmployee()
{
    addPayroll(QStringLiteral("A1"), {QStringLiteral("1000")}, QStringLiteral("0"));
    addPayroll(QStringLiteral("B2"), {"500"}, QStringLiteral("0"));
    m_db->addRecord(Schema::horasExtras(),
                    {{kNumCon, QStringLiteral("A1")}, {QStringLiteral("Semana"), QStringLiteral("33")}});
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));
    QWidget *window = openStatement();
    QCOMPARE(text(window, "Text2"), QStringLiteral("33"));

    // No overtime record: no week, but the payroll is there.
    signIn(QStringLiteral("B2"), QStringLiteral("Beto"));
    reactivate(window);
    QCOMPARE(text(window, "Text2"), QString());
    QCOMPARE(text(window, "txtTotal"), QStringLiteral("425"));
    window->close();
    StoreError error;
    // Showing a blank week for B2 must not have blanked the week in A1's record.
    const auto week = m_db->store().findFirst(Schema::horasExtras(), kNumCon, QStringLiteral("A1"), &error);
    QCOMPARE(week->values.value(QStringLiteral("Semana")).toString(), QStringLiteral("33"));
}

// The second activation itself changes the stored Impuestos from 0 to 199.9995, and the texts must
// still come out the same: 1333.33 + 10 - 5 - 199.9995 = 1138.3305.
void TestFrmNomina::sameTextsAtEveryActivation()
{
    addPayroll(QStringLiteral("A1"), {"1333.33", "10", "", "5"}, QStringLiteral("0"));
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));
    QWidget *window = openStatement();
    const auto texts = [window] {
        QStringList all;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            all << edit->objectName() + QLatin1Char('=') + edit->text();
        return all;
    };
    const QStringList first = texts();
    reactivate(window);
    QCOMPARE(texts(), first);
    QVERIFY(first.contains(QStringLiteral("txtTotal=1138.3305")));
}

void TestFrmNomina::windowOpensOnce()
{
    addPayroll(QStringLiteral("A1"), {QStringLiteral("1000")}, QStringLiteral("0"));
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));
    QWidget *window = openStatement();
    QCOMPARE(openStatement(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Nomina:"));
    QVERIFY(window->isWindow());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!StatementWindows::find(QStringLiteral("frmNomina")));
    QWidget *again = openStatement();
    QVERIFY(again);
    QCOMPARE(text(again, "txtImpuestos"), QStringLiteral("150"));
}

// The fixture is released before its files are removed, so the opening finds no database. It must
// return null, leave no window registered and report the failure once.
void TestFrmNomina::cannotOpenTheDatabase()
{
    m_db.reset();
    DatabaseFixture::removeFiles();
    MessageBox::takeShown();
    QVERIFY(!openStatement());
    QVERIFY(!StatementWindows::find(QStringLiteral("frmNomina")));
    // Taking the message here also keeps cleanup from failing the test over it.
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    m_db = std::make_unique<DatabaseFixture>();
}

TIKORA_TEST_MAIN(TestFrmNomina)

#include "tst_frmnomina.moc"
