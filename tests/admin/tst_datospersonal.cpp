/*
 * Drives the employee lookup window and the record window with simulated keys and clicks, then
 * reads the database back to see what was stored. init() builds a fresh database with employees
 * A001 and B002 before a test, and cleanup() discards the windows before that database goes. Tests
 * reach a record through showRecord(), which types a number into the lookup window, presses Return
 * and waits for the record window to become active. Stored values are read through separate views
 * of the store, so they show what was written and not what a field displays. Message boxes are
 * collected and taken with MessageBox::takeShown(), which also empties the collection, so a later
 * check sees just what came after it.
 */
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "DatosCompartidos.h"
#include "TableSnapshot.h"
#include "TestEnvironment.h"
#include "frmContrasena.h"
#include "frmDatosPersonal.h"
#include "frmNumeroControl.h"
#include "mdiAdministrador.h"
#include "platform/AdminPasswordSetting.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

// The lookup window and the record window on a real database file: which record
// is shown, what is written back and when, and what a refused edit does.
class tst_DatosPersonal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsEveryFieldOfTheEmployee();
    void findsTheNumberInOtherCase();
    void unknownNumberShowsNoRecord_data();
    void unknownNumberShowsNoRecord();
    void editsAreWrittenBack_data();
    void editsAreWrittenBack();
    void editsAreLostWhenTheProgramEndsAtOnce();
    void refusedEditKeepsTextAndWindow_data();
    void refusedEditKeepsTextAndWindow();
    void refusedEditHoldsTheWindowOnItsEmployee();
    void changingNumeroControlKeepsTheLookupKey();
    void lookupWindowComesBackWithItsNumber();
    void lookupFieldHasTheFocusAtEveryOpening_data();
    void lookupFieldHasTheFocusAtEveryOpening();
    void employeeWithoutPayrollShowsNoPayroll();
    void missingDatabaseKeepsTheLookupWindow();
    void dismissalButtonAsksAndTogglesTheMark_data();
    void dismissalButtonAsksAndTogglesTheMark();

private:
    frmDatosPersonal *showRecord(const QString &number);
    static QLineEdit *edit(QWidget *window, const QString &name);
    QStringList snapshot();
    QString datosField(const QString &numCon, const QString &field);
    QString nominaField(const QString &numCon, const QString &field);

    // Owns the database for one test. The test for a missing database gives it up halfway and sets
    // up a new one before it ends.
    std::unique_ptr<DatabaseFixture> m_db;
};

namespace {

// Pairs the object name of a line edit with the text expected in it. Both are UTF-8 literals, so
// they are converted with QString::fromUtf8, without which accented text such as "Ana Pérez" could
// be misread.
struct Shown
{
    const char *edit;
    const char *text;
};

// What A001 holds, as the fields show it under the tests' regional rules.
const QList<Shown> firstEmployee = {
    {"Text2", "Ana Pérez"},  {"Text1(0)", "A001"},     {"Text1(1)", "Cajera"},
    {"Text1(2)", "Ventas"},  {"Text3", "Calle 5 #12"}, {"Text4", "5551234"},
    {"Text5", "4421234567"}, {"Text6", "SS-991"},      {"Text7", "08:00:00"},
    {"Text9", "17:30:00"},   {"Text8", "Lunes"},       {"Text10", "Viernes"},
    {"Text11", "1500.5"},    {"Text12", "120"},        {"Text13", "50"},
    {"Text14", "80.25"},     {"Text15", "30"},         {"Text16", "45"},
    {"Text17", "60"},        {"Text18", "25"},         {"Text19", "210.75"},
};

// Built from firstEmployee, so it has to stay below it: objects in one source file are initialised
// in the order of their definitions. The order of the names matters too, because a later test
// takes the entries from index 12 on as the payroll fields.
const QStringList allFields = [] {
    QStringList names;
    for (const Shown &shown : firstEmployee)
        names << QString::fromUtf8(shown.edit);
    return names;
}();

} // namespace

// Message boxes, the end-at-once counter and the chosen number outlive a single test, so they are
// cleared before the new database is built. Otherwise a count such as "one message shown" could
// include what an earlier test left.
void tst_DatosPersonal::init()
{
    MessageBox::takeShown();
    TestEnvironment::resetEndAtOnceCalls();
    DatosCompartidos::strNumControl.clear();
    m_db = std::make_unique<DatabaseFixture>();
    // The times go in as "08:00" and "17:30" but are expected in the fields as "08:00:00" and
    // "17:30:00", so this record also covers the conversion from stored to shown text.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("a"),
                      {{QStringLiteral("NúmeroControl"), QStringLiteral("A001")},
                       {QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("Departamento"), QStringLiteral("Ventas")},
                       {QStringLiteral("DomicilioPart"), QStringLiteral("Calle 5 #12")},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")},
                       {QStringLiteral("TeléfonoCel"), QStringLiteral("4421234567")},
                       {QStringLiteral("SeguroSocial"), QStringLiteral("SS-991")},
                       {QStringLiteral("HoraEntrada"), QStringLiteral("08:00")},
                       {QStringLiteral("HoraSalida"), QStringLiteral("17:30")},
                       {QStringLiteral("De(día)"), QStringLiteral("Lunes")},
                       {QStringLiteral("A(día)"), QStringLiteral("Viernes")},
                       {QStringLiteral("Foto"), QStringLiteral("2")}});
    // B002 has a number, a post and an entry time but no department, address or telephone. It is
    // the record other tests move to, and the one that must stay unchanged when A001 is edited.
    m_db->addEmployee(QStringLiteral("B002"), QStringLiteral("Beto Ruiz"), QStringLiteral("b"),
                      {{QStringLiteral("NúmeroControl"), QStringLiteral("B002")},
                       {QStringLiteral("Puesto"), QStringLiteral("Almacén")},
                       {QStringLiteral("HoraEntrada"), QStringLiteral("09:00")}});
    // Payroll sits in a table of its own and is tied to the employee by NumCon. The salary is
    // stored as "1500.50" and expected on screen as "1500.5", so the trailing zero is lost on
    // display.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("NumeroControl"), QStringLiteral("A001")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("1500.50")},
                     {QStringLiteral("HorasExtra"), QStringLiteral("120")},
                     {QStringLiteral("PrimaVacacional"), QStringLiteral("50")},
                     {QStringLiteral("SeguroSocial"), QStringLiteral("80.25")},
                     {QStringLiteral("ServCafeteria"), QStringLiteral("30")},
                     {QStringLiteral("FondoAhorros"), QStringLiteral("45")},
                     {QStringLiteral("Afore"), QStringLiteral("60")},
                     {QStringLiteral("Vales"), QStringLiteral("25")},
                     {QStringLiteral("Impuestos"), QStringLiteral("210.75")}});
    // Gives B002 a payroll row, so that moving to B002 is not the case of an employee without
    // payroll, which has its own test with C003.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("B002")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("900")}});
}

void tst_DatosPersonal::cleanup()
{
    // The windows go first, while the store behind them still exists. Discarding them skips the
    // write-back that closing does, so a refused edit left by a failed test raises no message
    // here.
    AdminWindows::discardAll();
    // One test pins the clock to a fixed day, and without this reset the tests after it would run
    // on that day as well.
    Clock::reset();
    m_db.reset();
}

// Finds a line edit by object name and ends the whole test program if there is none. Callers can
// therefore use the result without checking it for null.
QLineEdit *tst_DatosPersonal::edit(QWidget *window, const QString &name)
{
    auto *found = window->findChild<QLineEdit *>(name);
    if (!found)
        qFatal("no field %s", qPrintable(name));
    return found;
}

// Through the lookup window, as the administrator does after the password gate.
frmDatosPersonal *tst_DatosPersonal::showRecord(const QString &number)
{
    // The lookup window may be a new one or the hidden one from an earlier call, which still holds
    // the last number. That is why the field is cleared before typing; an empty number then
    // amounts to pressing Return in an empty field.
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    if (!QTest::qWaitForWindowActive(lookup))
        return nullptr;
    QLineEdit *typed = edit(lookup, QStringLiteral("txtNumeroControl"));
    typed->clear();
    QTest::keyClicks(typed, number);
    QTest::keyClick(typed, Qt::Key_Return);
    frmDatosPersonal *record = AdminWindows::datosPersonal();
    // Failure is reported as a null pointer because QVERIFY returns without a value and cannot be
    // used in a function that returns one. Callers check the pointer before they touch the record
    // where a failure is likely to show first.
    if (!record || !QTest::qWaitForWindowActive(record))
        return nullptr;
    // Positioning follows the activation.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    return record;
}

// Joins the contents of both tables into one list. Two equal snapshots mean that neither the
// personal data nor the payroll changed in between, which is how tests show that a refused or
// abandoned edit left nothing half written.
QStringList tst_DatosPersonal::snapshot()
{
    return tableSnapshot(m_db->store(), Schema::datos()) + tableSnapshot(m_db->store(), Schema::nomina());
}

QString tst_DatosPersonal::datosField(const QString &numCon, const QString &field)
{
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    view.open(&m_db->store());
    view.FindFirst(QStringLiteral("NumCon"), numCon);
    return view.NoMatch() ? QStringLiteral("<none>") : view.Fields(field);
}

QString tst_DatosPersonal::nominaField(const QString &numCon, const QString &field)
{
    RecordView view(Schema::nomina(), RecordView::Access::ReadOnly);
    view.open(&m_db->store());
    view.FindFirst(QStringLiteral("NumCon"), numCon);
    return view.NoMatch() ? QStringLiteral("<none>") : view.Fields(field);
}

void tst_DatosPersonal::showsEveryFieldOfTheEmployee()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    // Finding an existing employee must be silent, so a message here would mean that the lookup or
    // the reading of a field had failed.
    QVERIFY(MessageBox::takeShown().isEmpty());
    // The title is the fixed text followed directly by the number, without a blank between them.
    QCOMPARE(record->windowTitle(), QStringLiteral("Datos del empleadoA001"));
    for (const Shown &shown : firstEmployee) {
        QLineEdit *field = edit(record, QString::fromUtf8(shown.edit));
        // Compares the converted text and not the stored one, for example "1500.5" for a stored
        // "1500.50".
        QCOMPARE(field->text(), QString::fromUtf8(shown.text));
        QVERIFY(field->isEnabled());
        QVERIFY(!field->isReadOnly());
    }
    QVERIFY(!AdminWindows::numeroControl()->isVisible()); // hidden, still loaded
}

// The search ignores letter case in both tables, since the name and the salary of A001 appear for
// "a001". The title and the shared number keep the spelling that was typed.
void tst_DatosPersonal::findsTheNumberInOtherCase()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("a001"));
    QVERIFY(record);
    QCOMPARE(record->windowTitle(), QStringLiteral("Datos del empleadoa001"));
    QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Ana Pérez"));
    QCOMPARE(edit(record, QStringLiteral("Text11"))->text(), QStringLiteral("1500.5"));
    QCOMPARE(DatosCompartidos::strNumControl, QStringLiteral("a001"));
}

// An empty "before" means that the unknown number is the first one chosen. With A001 shown first,
// leftovers of its data would be visible. "A00%" would find A001 if the number were used as a
// pattern, and "A00" would if a prefix were enough.
void tst_DatosPersonal::unknownNumberShowsNoRecord_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("number");
    QTest::newRow("first choice") << QString() << "Z999";
    QTest::newRow("after an employee was shown") << "A001"
                                                 << "Z999";
    QTest::newRow("empty number") << "B002"
                                  << "";
    QTest::newRow("wildcard is no wildcard") << "A001"
                                             << "A00%";
    QTest::newRow("a prefix is not the number") << "A001"
                                                << "A00";
}

// An unknown number still opens the record window, but with a single message and with its fields
// empty and disabled. The test then reactivates the window, closes it and looks up A001, to show
// that the empty state is neither announced twice, nor stored, nor permanent.
void tst_DatosPersonal::unknownNumberShowsNoRecord()
{
    QFETCH(QString, before);
    QFETCH(QString, number);
    // Taken before the first lookup, so the comparison after closing covers both the lookup of the
    // earlier employee and that of the unknown number.
    const QStringList stored = snapshot();
    if (!before.isEmpty()) {
        QVERIFY(showRecord(before));
        // Takes the messages of the first lookup out of the way, so that the count of one below
        // belongs to the unknown number.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    frmDatosPersonal *record = showRecord(number);
    QVERIFY(record);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Número de control no existente"));
    QCOMPARE(record->windowTitle(), QStringLiteral("Datos del empleado") + number);
    for (const QString &name : allFields) {
        QVERIFY2(edit(record, name)->text().isEmpty(), qPrintable(name));
        // The fields must be disabled as well as empty, since there is no record that a typed text
        // could belong to.
        QVERIFY2(!edit(record, name)->isEnabled(), qPrintable(name));
    }

    // Coming back to the window says nothing new and shows nothing.
    AdminWindows::showNumeroControl();
    // Moving to the lookup window and back makes the record window active once more, and
    // activation is what starts a find. The same unknown number must not be reported a second
    // time.
    QVERIFY(QTest::qWaitForWindowActive(AdminWindows::numeroControl()));
    record->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(record));
    QTest::qWait(0);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(edit(record, QStringLiteral("Text2"))->text().isEmpty());

    // Closing writes nothing, least of all empty texts into the record left behind.
    QTest::mouseClick(record->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    // The window leaves AdminWindows some time after the click, so its absence is polled for
    // instead of being checked once.
    QTRY_VERIFY(!AdminWindows::datosPersonal());
    QCOMPARE(snapshot(), stored);

    // A number that exists brings the fields back.
    record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Ana Pérez"));
    QVERIFY(edit(record, QStringLiteral("Text2"))->isEnabled());
}

// Each row names a way of leaving an edited record. The test compares the first four by name, and
// "reactivate" falls through to the final else branch.
void tst_DatosPersonal::editsAreWrittenBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("before the next find") << "next find";
    QTest::newRow("Aceptar") << "Aceptar";
    QTest::newRow("Enter in a field") << "Enter";
    QTest::newRow("close box") << "close";
    QTest::newRow("coming back to the window") << "reactivate";
}

// Edits four fields that span both tables, two of them in a form that changes when stored, then
// leaves the record in the given way. All the ways must store the same values without a message.
void tst_DatosPersonal::editsAreWrittenBack()
{
    QFETCH(QString, how);
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);

    QLineEdit *puesto = edit(record, QStringLiteral("Text1(1)"));
    puesto->clear();
    QTest::keyClicks(puesto, QStringLiteral("Gerente"));
    QLineEdit *telefono = edit(record, QStringLiteral("Text4"));
    telefono->clear();
    QTest::keyClicks(telefono, QStringLiteral("0556677"));
    QLineEdit *entrada = edit(record, QStringLiteral("Text7"));
    entrada->clear();
    QTest::keyClicks(entrada, QStringLiteral("7:45"));
    QLineEdit *bonos = edit(record, QStringLiteral("Text13"));
    bonos->clear();
    QTest::keyClicks(bonos, QStringLiteral("75.5"));

    if (how == QLatin1String("next find")) {
        // The record window is the same one moved on to another employee, so A001's edits have to
        // be written before B002's values replace them in the fields.
        record = showRecord(QStringLiteral("B002"));
        QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Beto Ruiz"));
    } else if (how == QLatin1String("Aceptar")) {
        QTest::mouseClick(record->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QTRY_VERIFY(!AdminWindows::datosPersonal());
    } else if (how == QLatin1String("Enter")) {
        // Return in the last edited field does the work of the Aceptar button, so the edit in that
        // very field must be stored too.
        QTest::keyClick(bonos, Qt::Key_Return);
        QTRY_VERIFY(!AdminWindows::datosPersonal());
    } else if (how == QLatin1String("close")) {
        QVERIFY(record->close());
        QTRY_VERIFY(!AdminWindows::datosPersonal());
    } else {
        AdminWindows::showNumeroControl();
        QVERIFY(QTest::qWaitForWindowActive(AdminWindows::numeroControl()));
        record->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(record));
        QTest::qWait(0);
        // In this case the window stays open on A001, and reading the record again after the
        // write-back must show the new post and not the old one.
        QCOMPARE(puesto->text(), QStringLiteral("Gerente"));
    }
    QVERIFY(MessageBox::takeShown().isEmpty());

    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("Puesto")), QStringLiteral("Gerente"));
    // The telephone is stored as a number, so the typed "0556677" loses its leading zero. In the
    // same way the time "7:45" below is stored as "07:45:00".
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("TeléfonoPart")), QStringLiteral("556677"));
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("HoraEntrada")), QStringLiteral("07:45:00"));
    QCOMPARE(nominaField(QStringLiteral("A001"), QStringLiteral("PrimaVacacional")),
             QStringLiteral("75.5"));
    // Nothing else moved.
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("Nombre")), QStringLiteral("Ana Pérez"));
    // Catches a write-back that lands on the wrong record, which matters most for "next find",
    // where the window has already moved to B002.
    QCOMPARE(datosField(QStringLiteral("B002"), QStringLiteral("Puesto")), QStringLiteral("Almacén"));
}

// Ending the program through the menu item does not go through closing the record window, and
// closing is what would write a pending edit. The edit typed here must therefore not reach the
// database.
void tst_DatosPersonal::editsAreLostWhenTheProgramEndsAtOnce()
{
    mdiAdministrador main;
    main.show();
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    const QStringList stored = snapshot();
    QLineEdit *nombre = edit(record, QStringLiteral("Text2"));
    QTest::keyClicks(nombre, QStringLiteral(" de la Cruz"));

    main.findChild<QAction *>(QStringLiteral("mnuSalir"))->trigger();
    // In the test the request to end the program is counted instead of carried out, so the test
    // can go on and look at the database.
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 1);
    // The process would be gone now: its windows vanish without closing.
    AdminWindows::discardAll();

    QCOMPARE(snapshot(), stored);
}

// Each row gives a field, the label the message must mention, a text that is refused and one that
// is accepted. "555-1234" begins with digits and is refused all the same, so the whole text has to
// be a number. Empty text is refused for telephones and amounts, not taken as zero.
void tst_DatosPersonal::refusedEditKeepsTextAndWindow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("dbField");
    QTest::newRow("number: letters") << "Text4"
                                     << "Teléfono Particular"
                                     << "cinco"
                                     << "5550000"
                                     << "TeléfonoPart";
    QTest::newRow("number: empty") << "Text5"
                                   << "Teléfono Celular"
                                   << ""
                                   << "12"
                                   << "TeléfonoCel";
    QTest::newRow("number: trailing junk") << "Text4"
                                           << "Teléfono Particular"
                                           << "555-1234"
                                           << "5551235"
                                           << "TeléfonoPart";
    QTest::newRow("time: out of range") << "Text7"
                                        << "Entrada"
                                        << "25:99"
                                        << "07:00"
                                        << "HoraEntrada";
    QTest::newRow("time: a word") << "Text9"
                                  << "Salida"
                                  << "tarde"
                                  << "18:00"
                                  << "HoraSalida";
    QTest::newRow("amount: a word") << "Text11"
                                    << "Sueldo Semanal"
                                    << "mil"
                                    << "1600"
                                    << "SalarioSemanal";
    QTest::newRow("amount: empty") << "Text19"
                                   << "Impuestos"
                                   << ""
                                   << "0"
                                   << "Impuestos";
    QTest::newRow("amount: quote") << "Text18"
                                   << "Vales"
                                   << "25'"
                                   << "26"
                                   << "Vales";
}

// One refused field holds back the whole record: the message names it, the window stays open with
// the typed text, and neither table changes. After the correction the same button stores all the
// edits together.
void tst_DatosPersonal::refusedEditKeepsTextAndWindow()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, bad);
    QFETCH(QString, good);
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    const QStringList stored = snapshot();

    // A good edit in the same record goes nowhere either: the write-back is one update.
    QTest::keyClicks(edit(record, QStringLiteral("Text2")), QStringLiteral(" G."));
    // Keys typed into a filled field are added at its end, so "120" becomes "1205". Text12 belongs
    // to the payroll table and Text2 to the personal data, so there is a valid edit waiting in
    // each table.
    QTest::keyClicks(edit(record, QStringLiteral("Text12")), QStringLiteral("5"));
    QLineEdit *target = edit(record, field);
    target->clear();
    QTest::keyClicks(target, bad);

    QTest::mouseClick(record->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QCoreApplication::processEvents();

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(label), qPrintable(shown[0].text));
    // The refused text is quoted between guillemets, so for the rows with empty text the message
    // has to contain «» with nothing inside.
    QVERIFY2(shown[0].text.contains(QStringLiteral("«%1»").arg(bad)), qPrintable(shown[0].text));
    // The very same window must still be there; a new window with the same record would have lost
    // the operator's text.
    QCOMPARE(AdminWindows::datosPersonal(), record);
    QVERIFY(record->isVisible());
    QCOMPARE(target->text(), bad);
    // Shows that the valid edits to the name and the overtime were not stored ahead of the refused
    // one.
    QCOMPARE(snapshot(), stored);

    // Corrected, the same press stores every edit and closes.
    target->clear();
    QTest::keyClicks(target, good);
    QTest::mouseClick(record->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QTRY_VERIFY(!AdminWindows::datosPersonal());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("Nombre")), QStringLiteral("Ana Pérez G."));
    // The payroll edit made before the refusal is stored now, which shows that it stayed pending
    // in the window.
    QCOMPARE(nominaField(QStringLiteral("A001"), QStringLiteral("HorasExtra")), QStringLiteral("1205"));
}

void tst_DatosPersonal::refusedEditHoldsTheWindowOnItsEmployee()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    const QStringList stored = snapshot();
    QLineEdit *telefono = edit(record, QStringLiteral("Text4"));
    telefono->clear();
    QTest::keyClicks(telefono, QStringLiteral("abc"));

    // Another number is chosen: the edit cannot be written, so the window stays
    // on A001, says why once, and does not move to B002.
    record = showRecord(QStringLiteral("B002"));
    QVERIFY(record);
    // showRecord() activates the record window, and that activation tries the write-back. Just one
    // message is expected, although both the choice of the number and the activation take part in
    // it.
    auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains(QStringLiteral("«abc»")));
    // The title must go on naming A001 although B002 was chosen. A title that moved on alone would
    // put one employee's number over another's data.
    QCOMPARE(record->windowTitle(), QStringLiteral("Datos del empleadoA001"));
    QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Ana Pérez"));
    QCOMPARE(telefono->text(), QStringLiteral("abc"));
    QCOMPARE(snapshot(), stored);

    // Once corrected, the next activation writes it and moves on to B002.
    telefono->clear();
    QTest::keyClicks(telefono, QStringLiteral("5550001"));
    record = showRecord(QStringLiteral("B002"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(record->windowTitle(), QStringLiteral("Datos del empleadoB002"));
    QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Beto Ruiz"));
    // The value is read from A001 after the window has moved on to B002, so it shows that the
    // corrected telephone went to the right employee.
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("TeléfonoPart")), QStringLiteral("5550001"));
}

// The number in the field is NúmeroControl, while records are found by NumCon. Editing the first
// leaves the second alone, so the employee is still found under "A001" and shows "NUEVO-1" in the
// field.
void tst_DatosPersonal::changingNumeroControlKeepsTheLookupKey()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    QLineEdit *numero = edit(record, QStringLiteral("Text1(0)"));
    numero->clear();
    QTest::keyClicks(numero, QStringLiteral("NUEVO-1"));
    QVERIFY(record->close());
    QTRY_VERIFY(!AdminWindows::datosPersonal());

    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("NúmeroControl")),
             QStringLiteral("NUEVO-1"));
    QCOMPARE(datosField(QStringLiteral("A001"), QStringLiteral("NumCon")), QStringLiteral("A001"));
    record = showRecord(QStringLiteral("A001"));
    QCOMPARE(edit(record, QStringLiteral("Text1(0)"))->text(), QStringLiteral("NUEVO-1"));
}

void tst_DatosPersonal::lookupWindowComesBackWithItsNumber()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("B002"));
    QVERIFY(record);
    QTest::mouseClick(record->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QTRY_VERIFY(!AdminWindows::datosPersonal());
    // The lookup window is hidden while a record is shown, not destroyed. That is why the pointer
    // can be used here and why the number typed earlier survives.
    QVERIFY(!AdminWindows::numeroControl()->isVisible());

    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    QCOMPARE(edit(lookup, QStringLiteral("txtNumeroControl"))->text(), QStringLiteral("B002"));

    // Closed with its close box instead, it starts empty.
    lookup->close();
    // Its close box, in contrast, does destroy the window, so the next opening creates a new one
    // with an empty field.
    QTRY_VERIFY(!AdminWindows::numeroControl());
    lookup = AdminWindows::showNumeroControl();
    QVERIFY(edit(lookup, QStringLiteral("txtNumeroControl"))->text().isEmpty());
}

// The two buttons hide the lookup window and leave the focus on themselves, while the close box
// destroys it. The first two rows are thus the ones where an old focus could come back.
void tst_DatosPersonal::lookupFieldHasTheFocusAtEveryOpening_data()
{
    QTest::addColumn<QString>("leftBy"); // how the lookup window went away
    QTest::newRow("Mostrar") << "cmdMostrar";
    QTest::newRow("Agregar") << "cmdAgregar";
    QTest::newRow("close box") << "close";
}

// The administrator comes back through the menu and the password, and types the
// next number straight away: it has to land in the field, whatever had the
// focus when the window went away.
void tst_DatosPersonal::lookupFieldHasTheFocusAtEveryOpening()
{
    QFETCH(QString, leftBy);
    const QString password = QStringLiteral("clave del jefe");
    {
        // The stored value is a hash, and the plain text is typed into the password window later.
        // The inner scope ends the settings object before a window has to read the password.
        const auto settings = SuiteSettings::open();
        settings->setValue(AdminPasswordSetting::group() + QLatin1Char('/') + AdminPasswordSetting::key(),
                           HashPassword(password));
    }
    mdiAdministrador main;
    main.show();
    // QVERIFY returns from the lambda but not from the test around it, which is why the loop asks
    // QTest::currentTestFailed() after each call.
    const auto throughTheGate = [&] {
        main.findChild<QAction *>(QStringLiteral("mnuAdministrador"))->trigger();
        QWidget *gate = AdminWindows::contrasena();
        QVERIFY(gate && QTest::qWaitForWindowActive(gate));
        QTest::keyClicks(edit(gate, QStringLiteral("txtContraseña")), password);
        QTest::keyClick(edit(gate, QStringLiteral("txtContraseña")), Qt::Key_Return);
        QVERIFY(AdminWindows::numeroControl());
        QVERIFY(QTest::qWaitForWindowActive(AdminWindows::numeroControl()));
    };

    // The first opening creates the window; the second and third meet whatever the way of leaving
    // it left behind.
    for (int opening = 1; opening <= 3; ++opening) {
        throughTheGate();
        if (QTest::currentTestFailed())
            return;
        frmNumeroControl *lookup = AdminWindows::numeroControl();
        QLineEdit *field = edit(lookup, QStringLiteral("txtNumeroControl"));
        QVERIFY2(field->hasFocus(),
                 qPrintable(QStringLiteral("opening %1, focus on %2")
                                .arg(opening)
                                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                 : QStringLiteral("nothing"))));
        // Typed where the focus is: the number kept from before is replaced.
        QTest::keyClicks(nullptr, QStringLiteral("B002"));
        QCOMPARE(field->text(), QStringLiteral("B002"));

        if (leftBy == QLatin1String("close")) {
            lookup->close();
            QTRY_VERIFY(!AdminWindows::numeroControl());
            continue;
        }
        auto *button = lookup->findChild<QPushButton *>(leftBy);
        // Puts the focus on the button explicitly, so that the next opening has to move it back to
        // the field.
        button->setFocus(); // a click leaves it there
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!lookup->isVisible());
        if (leftBy == QLatin1String("cmdMostrar"))
            QCOMPARE(AdminWindows::datosPersonal()->windowTitle(),
                     QStringLiteral("Datos del empleadoB002"));
    }
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// A001 is shown first so that the payroll fields are filled when the window moves on to C003, who
// has no payroll row. The fields must be emptied and disabled, and closing must not create a row
// for C003.
void tst_DatosPersonal::employeeWithoutPayrollShowsNoPayroll()
{
    m_db->addEmployee(QStringLiteral("C003"), QStringLiteral("Carla Soto"), QStringLiteral("c"));
    frmDatosPersonal *record = showRecord(QStringLiteral("A001"));
    QVERIFY(record);
    const QStringList payrollBefore = tableSnapshot(m_db->store(), Schema::nomina());

    record = showRecord(QStringLiteral("C003"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Carla Soto"));
    QVERIFY(edit(record, QStringLiteral("Text2"))->isEnabled());
    // A001's payroll must not stand beside C003's name.
    for (const QString &name : allFields.mid(12)) {
        // Index 12 is Text11, so these are the nine fields from Text11 to Text19. Disabling them
        // keeps amounts from being typed where there is no row to hold them.
        QVERIFY2(edit(record, name)->text().isEmpty(), qPrintable(name));
        QVERIFY2(!edit(record, name)->isEnabled(), qPrintable(name));
    }

    QTest::keyClicks(edit(record, QStringLiteral("Text1(1)")), QStringLiteral("Chofer"));
    QVERIFY(record->close());
    QTRY_VERIFY(!AdminWindows::datosPersonal());
    // The personal data are stored even though the payroll half of the window has no record.
    QCOMPARE(datosField(QStringLiteral("C003"), QStringLiteral("Puesto")), QStringLiteral("Chofer"));
    QCOMPARE(tableSnapshot(m_db->store(), Schema::nomina()), payrollBefore);
}

void tst_DatosPersonal::missingDatabaseKeepsTheLookupWindow()
{
    // The fixture lets go of the database before its files are removed; the other way round, it
    // would still have them open.
    m_db.reset();
    DatabaseFixture::removeFiles();
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    QVERIFY(QTest::qWaitForWindowActive(lookup));
    QTest::keyClicks(edit(lookup, QStringLiteral("txtNumeroControl")), QStringLiteral("A001"));
    QTest::mouseClick(lookup->findChild<QPushButton *>(QStringLiteral("cmdMostrar")), Qt::LeftButton);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message has to name the command that creates a database, so that the reader knows what
    // to do next.
    QVERIFY2(shown[0].text.contains(QStringLiteral("tikora-db init")), qPrintable(shown[0].text));
    QVERIFY(!AdminWindows::datosPersonal());
    QVERIFY(lookup->isVisible());
    m_db = std::make_unique<DatabaseFixture>(); // for cleanup
}

// The answer is the button that the confirmation will receive, and "changed" tells whether the
// mark must be set afterwards.
void tst_DatosPersonal::dismissalButtonAsksAndTogglesTheMark_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("confirmed") << QMessageBox::Yes << true;
    QTest::newRow("declined") << QMessageBox::No << false;
}

// An edit typed before is stored with it; a declined confirmation changes nothing.
void tst_DatosPersonal::dismissalButtonAsksAndTogglesTheMark()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, changed);
    // The mark holds the day of the dismissal, so the clock is fixed to make the expected
    // "2026-12-24" independent of the day the test runs.
    Clock::setFixed(QDateTime(QDate(2026, 12, 24), QTime(10, 0)));
    // The number is typed in lower case, while the question below must show «B002», the stored
    // spelling and not the typed one.
    frmDatosPersonal *record = showRecord(QStringLiteral("b002"));
    QVERIFY(record);
    auto *cmdBaja = record->findChild<QPushButton *>(QStringLiteral("cmdBaja"));
    QVERIFY(cmdBaja);
    QVERIFY(cmdBaja->isEnabled());
    QCOMPARE(cmdBaja->text(), QStringLiteral("Dar de &baja"));
    // QLineEdit::setText clears the modified flag, so the text alone would not count as typed by a
    // user. The key pressed after it makes it an edit and adds an "a" at the end, which gives
    // "Bodegaa".
    edit(record, QStringLiteral("Text1(1)"))->setText(QStringLiteral("Bodega"));
    QTest::keyClick(edit(record, QStringLiteral("Text1(1)")), Qt::Key_A, Qt::NoModifier);

    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    MessageBox::setNextAnswer(answer);
    QTest::mouseClick(cmdBaja, Qt::LeftButton);
    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().icon, MessageBox::Icon::Question);
    QVERIFY2(shown.first().text.contains(QStringLiteral("¿Dar de baja al empleado «B002» (Beto Ruiz)?")),
             qPrintable(shown.first().text));
    // Checked for both answers: the pending edit is stored before the question takes effect, so
    // declining cancels the dismissal but not the edit.
    QCOMPARE(datosField(QStringLiteral("B002"), QStringLiteral("Puesto")), QStringLiteral("Bodegaa"));
    // The mark is the date as text, and an empty field means that the employee is not dismissed.
    QCOMPARE(datosField(QStringLiteral("B002"), Schema::baja()),
             changed ? QStringLiteral("2026-12-24") : QString());
    QCOMPARE(datosField(QStringLiteral("A001"), Schema::baja()), QString());
    QCOMPARE(cmdBaja->text(), changed ? QStringLiteral("Reacti&var") : QStringLiteral("Dar de &baja"));
    if (!changed)
        return;
    // A confirmed dismissal shows two messages, the question and then the result.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).text.contains(QStringLiteral("Se dio de baja")), qPrintable(shown.at(1).text));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(cmdBaja, Qt::LeftButton);
    shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.first().text.contains(QStringLiteral("¿Reactivar al empleado «B002»")),
             qPrintable(shown.first().text));
    // Reinstating empties the mark again, so the record ends as it was before the dismissal, apart
    // from the edited post.
    QCOMPARE(datosField(QStringLiteral("B002"), Schema::baja()), QString());
    QCOMPARE(cmdBaja->text(), QStringLiteral("Dar de &baja"));
    // The record's other fields stay as the window shows them.
    QCOMPARE(edit(record, QStringLiteral("Text1(1)"))->text(), QStringLiteral("Bodegaa"));
}

// The test class is declared in this source file, so the moc output that belongs to its Q_OBJECT
// macro is included at the end, after the class is complete.
TIKORA_TEST_MAIN(tst_DatosPersonal)
#include "tst_datospersonal.moc"
