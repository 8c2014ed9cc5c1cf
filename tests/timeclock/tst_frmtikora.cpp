/*
 * Drives the sign-in window through its own controls, inside a real main window and on a database
 * with two employees. Each test opens the window with open(), types through the TimeClockDriver
 * helpers, then checks the recorded message boxes, the windows and the shared
 * VariabalesCompartidas. An accepted attempt closes the window, keeps the control number as typed
 * and opens the employee window; a refused one shows a message, clears the fields and leaves the
 * shared values alone. The clock is fixed for the run, so the displayed time can be compared
 * exactly.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "employees/EmployeeDismissal.h"
#include "platform/Clock.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace TimeClockDriver;

// The sign-in window, driven through its controls inside the main window.
class TestFrmTikora : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmptyWithFocusOnControlNumber();
    void captionsAndLook();
    void fieldsTakeAtMost_data();
    void fieldsTakeAtMost();
    void passwordShowsAsterisks();
    void enablingRules_data();
    void enablingRules();
    void erasingControlNumberLeavesEntrarEnabled();
    void enterSignsIn();
    void controlNumberInOtherCaseIsFoundAndKeptAsTyped();
    void failedAttempt_data();
    void failedAttempt();
    void emptyStoredPasswordNeverSignsIn();
    void failedAttemptByAnotherLeavesTheSignedInEmployee();
    void lookupSeesChangesMadeAfterTheWindowOpened();
    void dismissedEmployeeIsToldOnlyAfterThePassword();
    void salirClosesOnlyTheSignInWindow();
    void clockShowsTheTime();

private:
    frmTikora *open();

    // The main window works on this database, so m_main has to go first. cleanup does it in that
    // order, and so does the destruction of the two members, which runs from last to first.
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
};

// Runs once, before the first test. The day matters too: the dismissal dated 8 March in a later
// test lies one day back.
void TestFrmTikora::initTestCase()
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(7, 58, 12)));
}

void TestFrmTikora::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("AB12"), QStringLiteral("Ana Núñez"), QStringLiteral("Secreta1"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("Foto"), QStringLiteral("2")}});
    // Accented letters in both the number and the password let the tests check upper and lower
    // case beyond plain ASCII.
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Ortíz"), QStringLiteral("ñandú"));
    VariabalesCompartidas::strNumControl.clear();
    VariabalesCompartidas::strNombre.clear();
    // Drops messages left by an earlier test, because several tests expect exactly one.
    MessageBox::takeShown();
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    // The focus checks need an active window: without one, QApplication::focusWidget() returns
    // null.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void TestFrmTikora::cleanup()
{
    m_main.reset();
    // Destroys windows that are closed but still waiting for their deferred deletion, while the
    // database they were opened on still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
}

// Callers use the returned window without checking it, and QVERIFY cannot be used in a function
// that returns a value, so a failure here ends the whole run through qFatal.
frmTikora *TestFrmTikora::open()
{
    frmTikora *window = openSignIn(*m_main);
    if (!window)
        qFatal("the sign-in window did not open");
    return window;
}

void TestFrmTikora::opensEmptyWithFocusOnControlNumber()
{
    frmTikora *window = open();
    QLineEdit *control = edit(window, QStringLiteral("txtControl"));
    QLineEdit *password = edit(window, QStringLiteral("txtContraseña"));
    QVERIFY(control->text().isEmpty());
    QVERIFY(password->text().isEmpty());
    QVERIFY(control->isEnabled());
    QVERIFY(!password->isEnabled());
    QVERIFY(!button(window, QStringLiteral("cmdEntrar"))->isEnabled());
    QVERIFY(button(window, QStringLiteral("cmdSalir"))->isEnabled());
    // Focus arrives with events, so this polls instead of looking once.
    QTRY_COMPARE(QApplication::focusWidget(), control);

    // Tab order: control number, then password.
    typeText(control, QStringLiteral("AB12"));
    // Tab passes over disabled fields, so the password gets the focus only because the typed
    // number has enabled it.
    QTest::keyClick(control, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), password);
}

void TestFrmTikora::captionsAndLook()
{
    frmTikora *window = open();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tikora"));
    // Inside the MDI area the window is wrapped in a QMdiSubWindow; the size expected below is
    // that of this frame, not of the form within it.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(513, 367));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblBien"))->text(),
             QStringLiteral("Bienvenido por favor registrese"));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblCTRL"))->text(),
             QStringLiteral("Numero de control: "));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblClave"))->text(), QStringLiteral("Contraseña:"));
    QCOMPARE(button(window, QStringLiteral("cmdEntrar"))->text(), QStringLiteral("&Entrar"));
    QCOMPARE(button(window, QStringLiteral("cmdSalir"))->text(), QStringLiteral("&Salir"));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(0x80, 0x80, 0xFF));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblHora"))->font().pointSizeF(), 16.0);
    QVERIFY(!control<QLabel>(window, QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(control<QLabel>(window, QStringLiteral("Image1"))->hasScaledContents());
}

void TestFrmTikora::fieldsTakeAtMost_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("maximum");
    QTest::newRow("control number") << "txtControl" << 8;
    QTest::newRow("password") << "txtContraseña" << 12;
}

void TestFrmTikora::fieldsTakeAtMost()
{
    QFETCH(QString, field);
    QFETCH(int, maximum);
    frmTikora *window = open();
    // The password field takes no typing until there is a control number, so both rows start with
    // an X. clear() removes it again when the control number is itself under test; the 26 letters
    // then stop at abcdefgh for 8, or at abcdefghijkl for 12.
    typeText(edit(window, QStringLiteral("txtControl")), QStringLiteral("X"));
    QLineEdit *target = edit(window, field);
    target->clear();
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    typeText(target, typed);
    QCOMPARE(target->text(), typed.left(maximum));
}

void TestFrmTikora::passwordShowsAsterisks()
{
    frmTikora *window = open();
    typeText(edit(window, QStringLiteral("txtControl")), QStringLiteral("AB12"));
    QLineEdit *password = edit(window, QStringLiteral("txtContraseña"));
    typeText(password, QStringLiteral("Secreta1"));
    QCOMPARE(password->displayText(), QStringLiteral("********"));
}

void TestFrmTikora::enablingRules_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passwordEnabled");
    QTest::addColumn<bool>("entrarEnabled");
    QTest::newRow("nothing typed") << ""
                                   << "" << false << false;
    QTest::newRow("control number typed") << "AB12"
                                          << "" << true << false;
    QTest::newRow("both typed") << "AB12"
                                << "x" << true << true;
    QTest::newRow("a blank is a character") << " "
                                            << " " << true << true;
}

// The control number decides whether a password can be typed, and the password decides whether
// Entrar can be pressed. A blank counts as text in both, so nothing is trimmed before these rules
// apply.
void TestFrmTikora::enablingRules()
{
    QFETCH(QString, control);
    QFETCH(QString, password);
    QFETCH(bool, passwordEnabled);
    QFETCH(bool, entrarEnabled);
    frmTikora *window = open();
    typeText(edit(window, QStringLiteral("txtControl")), control);
    typeText(edit(window, QStringLiteral("txtContraseña")), password);
    QCOMPARE(edit(window, QStringLiteral("txtContraseña"))->isEnabled(), passwordEnabled);
    QCOMPARE(button(window, QStringLiteral("cmdEntrar"))->isEnabled(), entrarEnabled);

    // Erasing the password takes "Entrar" away again.
    if (!password.isEmpty()) {
        QLineEdit *passwordField = edit(window, QStringLiteral("txtContraseña"));
        for (int i = 0; i < password.size(); ++i)
            QTest::keyClick(passwordField, Qt::Key_Backspace);
        QVERIFY(!button(window, QStringLiteral("cmdEntrar"))->isEnabled());
    }
}

// Entrar follows the password's text alone. Erasing the control number disables the password field
// but keeps what was typed in it, so Entrar can still be pressed, and the attempt must end in the
// ordinary message for an unknown number.
void TestFrmTikora::erasingControlNumberLeavesEntrarEnabled()
{
    frmTikora *window = open();
    QLineEdit *control = edit(window, QStringLiteral("txtControl"));
    QLineEdit *password = edit(window, QStringLiteral("txtContraseña"));
    typeText(control, QStringLiteral("AB"));
    typeText(password, QStringLiteral("Secreta1"));
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClick(control, Qt::Key_Backspace);

    QVERIFY(!password->isEnabled());
    QCOMPARE(password->text(), QStringLiteral("Secreta1"));
    QPushButton *entrar = button(window, QStringLiteral("cmdEntrar"));
    QVERIFY(entrar->isEnabled());

    // It searches for the empty control number, which no employee has.
    QTest::mouseClick(entrar, Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Número de control no existente"));
    QVERIFY(VariabalesCompartidas::strNumControl.isEmpty());
}

void TestFrmTikora::enterSignsIn()
{
    // The window is destroyed after a sign-in, and a QPointer turns null when that happens. The
    // main window forgets it at once, but the deletion comes with a later event, hence the
    // QTRY_VERIFY below.
    QPointer<frmTikora> window = open();
    typeAndEnter(window, QStringLiteral("AB12"), QStringLiteral("Secreta1"));

    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("AB12"));
    QVERIFY(!m_main->signInWindow());
    QTRY_VERIFY(window.isNull());
    frmDatos *employee = m_main->employeeWindow();
    QVERIFY(employee);
    QVERIFY(employee->isVisible());
    QVERIFY(employee->isWindow());
    QCOMPARE(edit(employee, QStringLiteral("txtNombre"))->text(), QStringLiteral("Ana Núñez"));
}

// ñú7 must find the employee stored as ÑÚ7, so case is ignored for accented letters too. The
// number kept and shown is the typed one, while the name comes from the record.
void TestFrmTikora::controlNumberInOtherCaseIsFoundAndKeptAsTyped()
{
    typeAndEnter(open(), QStringLiteral("ñú7"), QStringLiteral("ñandú"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("ñú7"));
    frmDatos *employee = m_main->employeeWindow();
    QVERIFY(employee);
    QCOMPARE(edit(employee, QStringLiteral("txtClave"))->text(), QStringLiteral("ñú7"));
    QCOMPARE(edit(employee, QStringLiteral("txtNombre"))->text(), QStringLiteral("Íñigo Ortíz"));
}

// The rows cover two refusals, told apart by icon, title and text. The number is looked up first,
// and the password is judged only once an employee was found: Secreta1 is a valid password, yet
// with ZZ99 the message is about the number.
void TestFrmTikora::failedAttempt_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("password");
    QTest::addColumn<MessageBox::Icon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const auto unknown = MessageBox::Icon::Exclamation;
    const auto wrong = MessageBox::Icon::Critical;
    const QString noSuchNumber = QStringLiteral("Número de control no existente");
    const QString wrongPassword = QStringLiteral("Contraseña incorrecta");
    QTest::newRow("unknown number") << "ZZ99"
                                    << "Secreta1" << unknown << "Alerta" << noSuchNumber;
    QTest::newRow("number with a blank") << "AB12 "
                                         << "Secreta1" << unknown << "Alerta" << noSuchNumber;
    // The quotes here and the percent sign in the next row are plain characters to the search:
    // they neither break it nor match AB12.
    QTest::newRow("quote in the number") << "AB'12\""
                                         << "Secreta1" << unknown << "Alerta" << noSuchNumber;
    QTest::newRow("wildcard number") << "%"
                                     << "Secreta1" << unknown << "Alerta" << noSuchNumber;
    // Unlike the number, the password must match in case and in full length; a correct beginning
    // is not enough.
    QTest::newRow("wrong password") << "AB12"
                                    << "Secreta2" << wrong << "Error!" << wrongPassword;
    QTest::newRow("password in other case") << "AB12"
                                            << "secreta1" << wrong << "Error!" << wrongPassword;
    QTest::newRow("password cut short") << "AB12"
                                        << "Secreta" << wrong << "Error!" << wrongPassword;
    QTest::newRow("accented password, other case") << "ÑÚ7"
                                                   << "ÑANDÚ" << wrong << "Error!" << wrongPassword;
}

void TestFrmTikora::failedAttempt()
{
    QFETCH(QString, control);
    QFETCH(QString, password);
    QFETCH(MessageBox::Icon, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // No attempt types this value, so finding it again below shows that a refusal neither
    // overwrites nor clears the shared number.
    VariabalesCompartidas::strNumControl = QStringLiteral("ANTES");

    frmTikora *window = open();
    typeAndEnter(window, control, password);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, icon);
    QCOMPARE(shown.first().title, title);
    QCOMPARE(shown.first().text, text);
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("ANTES"));
    QVERIFY(!m_main->employeeWindow());

    // The window starts over and can be used again at once.
    QCOMPARE(m_main->signInWindow(), window);
    QVERIFY(edit(window, QStringLiteral("txtControl"))->text().isEmpty());
    QVERIFY(edit(window, QStringLiteral("txtContraseña"))->text().isEmpty());
    QVERIFY(!edit(window, QStringLiteral("txtContraseña"))->isEnabled());
    QVERIFY(!button(window, QStringLiteral("cmdEntrar"))->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), edit(window, QStringLiteral("txtControl")));
    typeAndEnter(window, QStringLiteral("AB12"), QStringLiteral("Secreta1"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("AB12"));
}

// With only the number typed Entrar stays disabled, and Return in the password field must not
// start an attempt either: no message, no sign-in, and the window stays open.
void TestFrmTikora::emptyStoredPasswordNeverSignsIn()
{
    m_db->addEmployee(QStringLiteral("VAC1"), QStringLiteral("Sin Clave"), QString(""));
    frmTikora *window = open();
    typeText(edit(window, QStringLiteral("txtControl")), QStringLiteral("VAC1"));
    QTest::keyClick(edit(window, QStringLiteral("txtContraseña")), Qt::Key_Return);
    QVERIFY(!button(window, QStringLiteral("cmdEntrar"))->isEnabled());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(m_main->signInWindow(), window);
    QVERIFY(VariabalesCompartidas::strNumControl.isEmpty());
}

// Ana signs in and leaves her employee window, yet the shared number and name stay hers. A refused
// attempt by someone else must change neither, as the payroll statement takes its employee from
// them.
void TestFrmTikora::failedAttemptByAnotherLeavesTheSignedInEmployee()
{
    frmDatos *employee = signIn(*m_main, QStringLiteral("AB12"), QStringLiteral("Secreta1"));
    QVERIFY(employee);
    QTest::mouseClick(button(employee, QStringLiteral("cmdSalir")), Qt::LeftButton);
    QCOMPARE(VariabalesCompartidas::strNombre, QStringLiteral("Ana Núñez"));

    typeAndEnter(open(), QStringLiteral("ÑÚ7"), QStringLiteral("mal"));
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("AB12"));
    QCOMPARE(VariabalesCompartidas::strNombre, QStringLiteral("Ana Núñez"));
}

// The window is open before the password changes, so a record remembered from the opening would
// accept Secreta1 and refuse Nueva99. The test expects the reverse: the employee is read anew at
// the attempt.
void TestFrmTikora::lookupSeesChangesMadeAfterTheWindowOpened()
{
    frmTikora *window = open();
    // The administrator's program gives the employee a new password meanwhile.
    StoreError error;
    const auto record = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"),
                                                QStringLiteral("AB12"), &error);
    QVERIFY(record && record->isValid());
    // The column holds a hash, so the new password goes through HashPassword before it is stored.
    QVERIFY(m_db->store().update(
        Schema::datos(), record->key,
        {{QStringLiteral("ConreseñaEntrada"), HashPassword(QStringLiteral("Nueva99"))}}, &error));

    typeAndEnter(window, QStringLiteral("AB12"), QStringLiteral("Secreta1"));
    QCOMPARE(MessageBox::takeShown().size(), 1);
    typeAndEnter(window, QStringLiteral("AB12"), QStringLiteral("Nueva99"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("AB12"));
}

// Dismissed while the window is open, as the administrator's program would; the
// message comes only with the right password, and the reinstated employee signs in.
void TestFrmTikora::dismissedEmployeeIsToldOnlyAfterThePassword()
{
    frmTikora *window = open();
    // The dismissal is asked for under ñú7 and reports Changed, so this lookup ignores case as
    // well.
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("ñú7"), QDate(2026, 3, 8)).outcome,
             EmployeeDismissal::Outcome::Changed);

    // A wrong password gets the usual message, so the dismissal is not revealed to someone who
    // does not know the password.
    typeAndEnter(window, QStringLiteral("ÑÚ7"), QStringLiteral("mal"));
    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Contraseña incorrecta"));

    // Even the right password signs nobody in now: the shared number stays empty, no employee
    // window opens, and the same window is cleared for another attempt.
    typeAndEnter(window, QStringLiteral("ÑÚ7"), QStringLiteral("ñandú"));
    shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Alerta"));
    QCOMPARE(shown.first().text, QStringLiteral("Empleado dado de baja"));
    QVERIFY(VariabalesCompartidas::strNumControl.isEmpty());
    QVERIFY(!m_main->employeeWindow());
    QCOMPARE(m_main->signInWindow(), window);
    QVERIFY(edit(window, QStringLiteral("txtControl"))->text().isEmpty());

    QCOMPARE(EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("ÑÚ7")).outcome,
             EmployeeDismissal::Outcome::Changed);
    typeAndEnter(window, QStringLiteral("ÑÚ7"), QStringLiteral("ñandú"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(VariabalesCompartidas::strNumControl, QStringLiteral("ÑÚ7"));
}

// A number is typed first, so Salir is tried on a half-filled window. The input must be dropped
// without a message or a sign-in, and the main window stays open with an empty MDI area.
void TestFrmTikora::salirClosesOnlyTheSignInWindow()
{
    QPointer<frmTikora> window = open();
    typeText(edit(window, QStringLiteral("txtControl")), QStringLiteral("AB12"));
    QTest::mouseClick(button(window, QStringLiteral("cmdSalir")), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->employeeWindow());
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(VariabalesCompartidas::strNumControl.isEmpty());
}

void TestFrmTikora::clockShowsTheTime()
{
    frmTikora *window = open();
    auto *clock = control<QLabel>(window, QStringLiteral("lblHora"));
    QCOMPARE(clock->text(), RegionalFormat::longTime(QTime(7, 58, 12)));
    // The label follows Clock, not the system time, and catches up some time after the change, so
    // the next check polls.
    Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(7, 58, 13)));
    QTRY_COMPARE(clock->text(), RegionalFormat::longTime(QTime(7, 58, 13)));
    // initTestCase sets the time only once, so this test puts it back itself.
    Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(7, 58, 12)));
}

TIKORA_TEST_MAIN(TestFrmTikora)
#include "tst_frmtikora.moc"
