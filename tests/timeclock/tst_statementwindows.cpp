/*
 * Drives the six statement windows through StatementWindows, which opens and finds them by name,
 * on a database made anew for each test row. The first tests hold rules common to the windows: one
 * instance each, hidden by the accept button, unloaded by closing, and refreshed when somebody
 * else has signed in. The later ones check the contents of single windows. Who is signed in lives
 * in static variables of VariabalesCompartidas, so signIn must come before the open that is to
 * show that employee. Cleanup closes the windows, deletes them and only then drops the database,
 * and it fails the test if a message box was shown.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "logic/VariabalesCompartidas.h"
#include "statements/StatementWindows.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>

#include <memory>

namespace {

const QString kNumCon = QStringLiteral("NumCon");

// The order matters a little: opensOnceAndHidesOnAceptar takes the first and last entries as the
// window that covers the one under test. Cleanup also relies on this list to close what a test
// left open.
const QStringList kAllWindows = {QStringLiteral("frmNomina"),    QStringLiteral("frmPrestaciones"),
                                 QStringLiteral("frmHoras"),     QStringLiteral("frmBonos"),
                                 QStringLiteral("frmSanciones"), QStringLiteral("frmHorario")};

// The button is looked up by its exact object name, and frmBonos spells it differently from the
// other five windows.
QString buttonOf(const QString &window)
{
    return window == QLatin1String("frmBonos") ? QStringLiteral("cmdAcpetar")
                                               : QStringLiteral("cmdAceptar");
}

} // namespace

// The statement windows as a whole, and the benefits, overtime, bonus, sanctions
// and schedule windows one by one, on a real database.
class TestStatementWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void opensOnceAndHidesOnAceptar_data();
    void opensOnceAndHidesOnAceptar();
    void enterPressesAceptar_data();
    void enterPressesAceptar();
    void closeUnloads_data();
    void closeUnloads();
    void followsWhoeverIsSignedIn_data();
    void followsWhoeverIsSignedIn();
    void employeeWithoutRecordSeesNobodyElses_data();
    void employeeWithoutRecordSeesNobodyElses();

    void benefitsTotal_data();
    void benefitsTotal();
    void overtimeShowsTheStoredPay();
    void bonusReadsZero();
    void sanctionsStayEmpty();
    void sanctionsBringBackTheEmployeeWindowOnlyWhileItIsShown_data();
    void sanctionsBringBackTheEmployeeWindowOnlyWhileItIsShown();
    void scheduleOfTheEmployee();

private:
    static void signIn(const QString &numCon, const QString &nombre);
    static QWidget *open(const QString &window);
    static QString text(QWidget *window, const char *name);
    static void pressAceptar(QWidget *window);
    void addAna();

    // Lives for one test row: init creates it, and cleanup resets it after the windows are gone.
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestStatementWindows::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    // The signed-in employee is static and would otherwise carry over from the previous test, so
    // each test starts with nobody signed in.
    signIn(QString(), QString());
}

void TestStatementWindows::cleanup()
{
    for (const QString &name : kAllWindows) {
        if (QWidget *window = StatementWindows::find(name))
            window->close();
    }
    // Closing only posts the deletion of a window. It is carried out here, while the database
    // still exists, and so the next test cannot find a leftover instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    // No find, write-back or close was refused along the way.
    const auto shown = MessageBox::takeShown();
    QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
}

void TestStatementWindows::signIn(const QString &numCon, const QString &nombre)
{
    VariabalesCompartidas::strNumControl = numCon;
    VariabalesCompartidas::strNombre = nombre;
}

QWidget *TestStatementWindows::open(const QString &window)
{
    return StatementWindows::open(window);
}

QString TestStatementWindows::text(QWidget *window, const char *name)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    // A missing edit yields a marker such as "<no txtTotal>" instead of an empty text, so a check
    // that a field is empty cannot pass because the field does not exist.
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

void TestStatementWindows::pressAceptar(QWidget *window)
{
    // The button name is derived from the window's object name, which controls() checks against
    // the name used to open it. A failed QVERIFY here leaves only this helper; the calling test
    // carries on.
    auto *button = window->findChild<QPushButton *>(buttonOf(window->objectName()));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ana has a record in every table; Beto, signed in after her, in tbDatos only.
void TestStatementWindows::addAna()
{
    // The figures are chosen to tell their sources apart. The benefits add up to 100 + 20 + 50 +
    // 30 + 40 = 240, while the stored overtime pay of 90 differs from 5 hours × 20 = 100.
    m_db->addEmployee(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"), QString(),
                      {{QStringLiteral("HoraEntrada"), QTime(8, 0)},
                       {QStringLiteral("HoraSalida"), QTime(17, 30)},
                       {QStringLiteral("De(día)"), QStringLiteral("Lunes")},
                       {QStringLiteral("A(día)"), QStringLiteral("Viernes")}});
    m_db->addEmployee(QStringLiteral("B2"), QStringLiteral("Beto Sol"), QString());
    m_db->addRecord(Schema::nomina(),
                    {{kNumCon, QStringLiteral("A1")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("1000")},
                     {QStringLiteral("SeguroSocial"), QStringLiteral("100")},
                     {QStringLiteral("ServCafeteria"), QStringLiteral("20")},
                     {QStringLiteral("FondoAhorros"), QStringLiteral("50")},
                     {QStringLiteral("Afore"), QStringLiteral("30")},
                     {QStringLiteral("Vales"), QStringLiteral("40")}});
    m_db->addRecord(Schema::horasExtras(),
                    {{kNumCon, QStringLiteral("A1")},
                     {QStringLiteral("Semana"), QStringLiteral("7")},
                     {QStringLiteral("TotalHrsExtraTrab"), QStringLiteral("5")},
                     {QStringLiteral("CostoHora"), QStringLiteral("20")},
                     {QStringLiteral("TotalPagar"), QStringLiteral("90")}});
}

void TestStatementWindows::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("fields");
    // Counts the labels whose whole text is "$", as a check on the currency signs beside the
    // fields.
    QTest::addColumn<int>("dollarLabels");

    QTest::newRow("payroll") << "frmNomina"
                             << "Nomina:"
                             << QStringList{"txtNombre", "Text2",     "txtSueldo",    "Text1",
                                            "txtHoras",  "txtSeguro", "txtCafeteria", "txtFondo",
                                            "txtAfore",  "txtVales",  "txtImpuestos", "txtTotal"}
                             << 10;
    QTest::newRow("benefits") << "frmPrestaciones"
                              << "Prestaciones"
                              << QStringList{"txtNombre", "txtSeguro", "txtCafeteria", "txtCaja",
                                             "txtAfore",  "txtVales",  "txtTotal"}
                              << 6;
    QTest::newRow("overtime") << "frmHoras"
                              << "Horas Extras"
                              << QStringList{"txtNombre", "txtHoras", "txtPago", "txtComisiones"} << 3;
    QTest::newRow("bonus") << "frmBonos"
                           << "Bonos" << QStringList{"txtNombre", "txtAguinaldo", "txtVacaciones"} << 0;
    QTest::newRow("sanctions") << "frmSanciones"
                               << "Sanciones semanales"
                               << QStringList{"txtNombre",       "txtFaltas",      "txtHoras",
                                              "txtSancionFalta", "txtSancionHora", "txtTotal"}
                               << 0;
    QTest::newRow("schedule") << "frmHorario"
                              << "Horario"
                              << QStringList{"txtEntrada", "txtSalida", "txtDia1", "txtDia2"} << 0;
}

void TestStatementWindows::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QStringList, fields);
    QFETCH(int, dollarLabels);

    QWidget *shown = open(window);
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), window);
    // The class name must equal the object name too, so a window that only borrowed the right
    // object name would fail.
    QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), window);
    QCOMPARE(shown->windowTitle(), caption);
    // With no parent, the window is a top-level one that no other widget hides or deletes along
    // with itself.
    QVERIFY(shown->isWindow());
    QVERIFY(!shown->parentWidget());

    QStringList edits;
    for (QLineEdit *edit : shown->findChildren<QLineEdit *>()) {
        edits << edit->objectName();
        QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName())); // read-only, not focusable
    }
    // Both lists are sorted because the order in which the edits were created does not matter. An
    // extra, missing or duplicate edit still makes them differ.
    edits.sort();
    fields.sort();
    QCOMPARE(edits, fields);

    const auto buttons = shown->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->objectName(), buttonOf(window));
    QCOMPARE(buttons.first()->text(), QStringLiteral("&Aceptar"));
    QVERIFY(buttons.first()->isDefault());

    int dollars = 0;
    for (QLabel *label : shown->findChildren<QLabel *>())
        dollars += label->text() == QLatin1String("$");
    QCOMPARE(dollars, dollarLabels);
}

void TestStatementWindows::opensOnceAndHidesOnAceptar_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : kAllWindows)
        QTest::newRow(qPrintable(name)) << name;
}

void TestStatementWindows::opensOnceAndHidesOnAceptar()
{
    QFETCH(QString, window);
    QWidget *first = open(window);
    QVERIFY(first && first->isVisible());
    // Opening a window that is already visible must hand back the same instance.
    QCOMPARE(open(window), first);

    pressAceptar(first);
    QVERIFY(first->isHidden());
    // Had the button posted a deletion, it would run here, and the find below would no longer
    // return the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(StatementWindows::find(window), first); // hidden, not unloaded
    QCOMPARE(open(window), first);
    QVERIFY(first->isVisible());

    // Opening it while another window is in front brings it to the front.
    const QString other = window == kAllWindows.first() ? kAllWindows.last() : kAllWindows.first();
    QWidget *front = open(other);
    QVERIFY(QTest::qWaitForWindowActive(front));
    QCOMPARE(open(window), first);
    // The window system activates windows asynchronously, so the check is repeated until it holds
    // or times out.
    QTRY_COMPARE(QApplication::activeWindow(), first);

    int instances = 0;
    // Hidden top-level widgets are listed as well, so a second instance would be counted even if
    // it had never been shown.
    for (QWidget *top : QApplication::topLevelWidgets())
        instances += top->objectName() == window;
    QCOMPARE(instances, 1);
}

void TestStatementWindows::enterPressesAceptar_data()
{
    opensOnceAndHidesOnAceptar_data();
}

void TestStatementWindows::enterPressesAceptar()
{
    QFETCH(QString, window);
    QWidget *shown = open(window);
    // The key goes to the window itself, not to the button, so it is the default button that has
    // to react. The edits are disabled and cannot take the key.
    QTest::keyClick(shown, Qt::Key_Return);
    QVERIFY(shown->isHidden());
    QCOMPARE(open(window), shown);
    QTest::keyClick(shown, Qt::Key_Escape); // no cancel button
    QVERIFY(shown->isVisible());
    // Enter on the numeric keypad is a different key code from Return and is tested separately, on
    // the window that Escape left visible.
    QTest::keyClick(shown, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(shown->isHidden());
}

void TestStatementWindows::closeUnloads_data()
{
    opensOnceAndHidesOnAceptar_data();
}

void TestStatementWindows::closeUnloads()
{
    QFETCH(QString, window);
    // The QPointer turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<QWidget> first = open(window);
    QVERIFY(first->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(!StatementWindows::find(window));
    // After unloading, the name must still be usable: opening it creates a window again.
    QVERIFY(open(window));
}

void TestStatementWindows::followsWhoeverIsSignedIn_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("forAna");
    QTest::addColumn<QString>("forCarla");
    // Shown again after "&Aceptar" hid it, or brought back to the front from
    // behind another window.
    QTest::addColumn<bool>("hidden");

    // Columns are row name, window, field, Ana's text and Carla's text. frmSanciones is not
    // listed, since its fields stay empty and the test uses it as the window in front. Carla's
    // benefits total is 15 because vouchers are her only benefit figure.
    const QList<QStringList> rows = {
        {"payroll name", "frmNomina", "txtNombre", "Ana Ruiz", "Carla Paz"},
        {"payroll salary", "frmNomina", "txtSueldo", "1000", "2000"},
        {"benefits name", "frmPrestaciones", "txtNombre", "Ana Ruiz", "Carla Paz"},
        {"benefits total", "frmPrestaciones", "txtTotal", "240", "15"},
        {"overtime name", "frmHoras", "txtNombre", "Ana Ruiz", "Carla Paz"},
        {"overtime pay", "frmHoras", "txtComisiones", "90", "12.5"},
        {"bonus name", "frmBonos", "txtNombre", "Ana Ruiz", "Carla Paz"},
        {"schedule", "frmHorario", "txtDia1", "Lunes", "Martes"},
    };
    // Each of the 8 rows runs twice, once hidden and once behind another window, which makes 16
    // cases.
    for (const bool hidden : {true, false}) {
        for (const QStringList &row : rows) {
            QTest::addRow("%s, %s", qPrintable(row[0]), hidden ? "hidden" : "behind")
                << row[1] << row[2] << row[3] << row[4] << hidden;
        }
    }
}

void TestStatementWindows::followsWhoeverIsSignedIn()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, forAna);
    QFETCH(QString, forCarla);
    QFETCH(bool, hidden);
    addAna();
    m_db->addEmployee(QStringLiteral("C3"), QStringLiteral("Carla Paz"), QString(),
                      {{QStringLiteral("De(día)"), QStringLiteral("Martes")}});
    m_db->addRecord(Schema::nomina(),
                    {{kNumCon, QStringLiteral("C3")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("2000")},
                     {QStringLiteral("Vales"), QStringLiteral("15")}});
    m_db->addRecord(
        Schema::horasExtras(),
        {{kNumCon, QStringLiteral("C3")}, {QStringLiteral("TotalPagar"), QStringLiteral("12.5")}});

    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(window);
    QCOMPARE(text(shown, qPrintable(field)), forAna);
    if (hidden) {
        pressAceptar(shown);
    } else {
        // The window must really have been active and then covered, while staying visible.
        // Otherwise the open below would not test the return from behind.
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QWidget *front = open(QStringLiteral("frmSanciones"));
        QVERIFY(QTest::qWaitForWindowActive(front));
        QVERIFY(shown->isVisible());
    }

    // The number is signed in as "c3" although the record says "C3", so the lookup has to ignore
    // case.
    signIn(QStringLiteral("c3"), QStringLiteral("Carla Paz"));
    // The same instance comes back, so Carla's text proves that the fields were read again and not
    // just filled at creation.
    QCOMPARE(open(window), shown);
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QCOMPARE(text(shown, qPrintable(field)), forCarla);
}

// Only fields filled from a record are listed. txtNombre is left out, as it shows the name given
// at sign-in even for somebody who has no record.
void TestStatementWindows::employeeWithoutRecordSeesNobodyElses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("benefits") << "frmPrestaciones"
                              << QStringList{"txtSeguro", "txtCafeteria", "txtCaja",
                                             "txtAfore",  "txtVales",     "txtTotal"};
    QTest::newRow("overtime") << "frmHoras" << QStringList{"txtHoras", "txtPago", "txtComisiones"};
    QTest::newRow("schedule") << "frmHorario"
                              << QStringList{"txtEntrada", "txtSalida", "txtDia1", "txtDia2"};
}

void TestStatementWindows::employeeWithoutRecordSeesNobodyElses()
{
    QFETCH(QString, window);
    QFETCH(QStringList, fields);
    addAna();
    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(window);
    // Ana's fields have to be filled first; otherwise finding them empty later would prove
    // nothing.
    for (const QString &field : fields)
        QVERIFY2(!text(shown, qPrintable(field)).isEmpty(), qPrintable(field));
    pressAceptar(shown);

    // Nobody has "Z9"; Beto has no payroll and no overtime record.
    for (const QString &who : {QStringLiteral("Z9"), QStringLiteral("B2")}) {
        // Beto does have a record in tbDatos, the table behind the schedule, so he is no example
        // of a missing record for that window.
        if (who == QLatin1String("B2") && window == QLatin1String("frmHorario"))
            continue;
        signIn(who, QStringLiteral("Otro"));
        QCOMPARE(open(window), shown);
        for (const QString &field : fields)
            QVERIFY2(text(shown, qPrintable(field)).isEmpty(), qPrintable(who + u' ' + field));
        pressAceptar(shown);
    }

    // Closing writes nothing into Ana's records.
    QVERIFY(shown->close());
    StoreError error;
    const auto nomina = m_db->store().findFirst(Schema::nomina(), kNumCon, QStringLiteral("A1"), &error);
    // Amounts are stored as whole ten-thousandths: 40 is 400000, and the overtime pay of 90 below
    // is 900000.
    QCOMPARE(nomina->values.value(QStringLiteral("Vales")).toLongLong(), 400000);
    const auto horas = m_db->store().findFirst(Schema::horasExtras(), kNumCon, QStringLiteral("A1"), &error);
    QCOMPARE(horas->values.value(QStringLiteral("TotalPagar")).toLongLong(), 900000);
}

void TestStatementWindows::benefitsTotal_data()
{
    QTest::addColumn<QStringList>("figures"); // SeguroSocial, ServCafeteria, FondoAhorros, Afore, Vales
    QTest::addColumn<QString>("total");
    QTest::newRow("all five") << QStringList{"100", "20", "50", "30", "40"} << "240";
    // Each "+1" row raises a single figure of the first row by one. The total must move from 240
    // to 241, which shows that the figure is counted exactly once.
    QTest::newRow("social security +1") << QStringList{"101", "20", "50", "30", "40"} << "241";
    QTest::newRow("cafeteria +1") << QStringList{"100", "21", "50", "30", "40"} << "241";
    QTest::newRow("savings +1") << QStringList{"100", "20", "51", "30", "40"} << "241";
    QTest::newRow("retirement +1") << QStringList{"100", "20", "50", "31", "40"} << "241";
    QTest::newRow("vouchers +1") << QStringList{"100", "20", "50", "30", "41"} << "241";
    // Binary floating point would give 0.30000000000000004 for 0.1 + 0.2; the total must be exact
    // to the fourth decimal.
    QTest::newRow("exact decimals") << QStringList{"0.1", "0.2", "0.0001", "", ""} << "0.3001";
    QTest::newRow("none set") << QStringList{} << "0";
    QTest::newRow("negative") << QStringList{"-50", "20"} << "-30";
    // Each figure fits by itself, but their sum of 1800000000000000 exceeds the largest amount,
    // 922337203685477.5807, so the total stays empty.
    QTest::newRow("out of range") << QStringList{"900000000000000", "", "", "", "900000000000000"} << "";
}

void TestStatementWindows::benefitsTotal()
{
    QFETCH(QStringList, figures);
    QFETCH(QString, total);
    // These names follow the order of the figures column, and so do the edits listed further down;
    // changing one order means changing all three.
    const QStringList fields = {QStringLiteral("SeguroSocial"), QStringLiteral("ServCafeteria"),
                                QStringLiteral("FondoAhorros"), QStringLiteral("Afore"),
                                QStringLiteral("Vales")};
    QHash<QString, QVariant> record{{kNumCon, QStringLiteral("A1")}};
    for (qsizetype i = 0; i < figures.size(); ++i) {
        // An empty figure is left out of the record to test an unset field, not an empty text.
        if (!figures.at(i).isEmpty())
            record.insert(fields.at(i), figures.at(i));
    }
    m_db->addRecord(Schema::nomina(), record);
    signIn(QStringLiteral("A1"), QStringLiteral("Ana"));

    QWidget *shown = open(QStringLiteral("frmPrestaciones"));
    const char *const edits[] = {"txtSeguro", "txtCafeteria", "txtCaja", "txtAfore", "txtVales"};
    for (int i = 0; i < 5; ++i) {
        // value() returns an empty string past the end of the list, so short rows work. An unset
        // field of an existing record reads "0", whereas the fields stay empty when there is no
        // record at all.
        const QString figure = figures.value(i);
        QCOMPARE(text(shown, edits[i]), figure.isEmpty() ? QStringLiteral("0") : figure);
    }
    QCOMPARE(text(shown, "txtTotal"), total);
}

void TestStatementWindows::overtimeShowsTheStoredPay()
{
    addAna();
    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(QStringLiteral("frmHoras"));
    QCOMPARE(text(shown, "txtNombre"), QStringLiteral("Ana Ruiz"));
    QCOMPARE(text(shown, "txtHoras"), QStringLiteral("5"));
    QCOMPARE(text(shown, "txtPago"), QStringLiteral("20"));
    QCOMPARE(text(shown, "txtComisiones"), QStringLiteral("90")); // not 5 × 20
}

void TestStatementWindows::bonusReadsZero()
{
    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(QStringLiteral("frmBonos"));
    QCOMPARE(text(shown, "txtNombre"), QStringLiteral("Ana Ruiz"));
    // The dollar sign is part of the text here, which is why controls_data expects no "$" labels
    // for this window.
    QCOMPARE(text(shown, "txtAguinaldo"), QStringLiteral("0$"));
    QCOMPARE(text(shown, "txtVacaciones"), QStringLiteral("0$"));
}

void TestStatementWindows::sanctionsStayEmpty()
{
    // Ana's records exist and she is signed in, so the empty fields, the name included, are the
    // window's own behaviour and not a lack of data.
    addAna();
    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(QStringLiteral("frmSanciones"));
    for (QLineEdit *edit : shown->findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    const Qt::WindowFlags flags = shown->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(shown->minimumSize(), shown->maximumSize());
}

void TestStatementWindows::sanctionsBringBackTheEmployeeWindowOnlyWhileItIsShown_data()
{
    QTest::addColumn<bool>("employeeWindowShown");
    QTest::newRow("employee window on screen") << true;
    QTest::newRow("employee has left it") << false;
}

void TestStatementWindows::sanctionsBringBackTheEmployeeWindowOnlyWhileItIsShown()
{
    QFETCH(bool, employeeWindowShown);
    // Stands in for the employee window, which the sanctions window knows by name.
    QWidget employeeWindow;
    employeeWindow.setObjectName(QStringLiteral("frmDatos"));
    if (employeeWindowShown) {
        employeeWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&employeeWindow));
    }

    QWidget *shown = open(QStringLiteral("frmSanciones"));
    QVERIFY(QTest::qWaitForWindowActive(shown));
    pressAceptar(shown);
    QVERIFY(shown->isHidden());
    // A window that was hidden must stay hidden: accepting the sanctions may bring the employee
    // window forward but not show it again.
    QCOMPARE(employeeWindow.isVisible(), employeeWindowShown);
    if (employeeWindowShown)
        QTRY_COMPARE(QApplication::activeWindow(), &employeeWindow);
}

void TestStatementWindows::scheduleOfTheEmployee()
{
    addAna();
    signIn(QStringLiteral("A1"), QStringLiteral("Ana Ruiz"));
    QWidget *shown = open(QStringLiteral("frmHorario"));
    QCOMPARE(text(shown, "txtEntrada"), QStringLiteral("08:00:00"));
    QCOMPARE(text(shown, "txtSalida"), QStringLiteral("17:30:00"));
    QCOMPARE(text(shown, "txtDia1"), QStringLiteral("Lunes"));
    QCOMPARE(text(shown, "txtDia2"), QStringLiteral("Viernes"));
    QVERIFY(!shown->findChild<QLineEdit *>(QStringLiteral("txtNombre")));

    // Even a text put there by code never reaches the record.
    shown->findChild<QLineEdit *>(QStringLiteral("txtDia1"))->setText(QStringLiteral("Domingo"));
    pressAceptar(shown);
    QCOMPARE(open(QStringLiteral("frmHorario")), shown);
    QCOMPARE(text(shown, "txtDia1"), QStringLiteral("Lunes"));
    QVERIFY(shown->close());
    StoreError error;
    const auto record = m_db->store().findFirst(Schema::datos(), kNumCon, QStringLiteral("A1"), &error);
    QCOMPARE(record->values.value(QStringLiteral("De(día)")).toString(), QStringLiteral("Lunes"));
}

TIKORA_TEST_MAIN(TestStatementWindows)

#include "tst_statementwindows.moc"
