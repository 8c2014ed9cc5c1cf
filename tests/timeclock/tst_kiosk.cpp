/*
 * Runs the time clock in kiosk mode against a fixed clock and a fresh database, checking that the
 * employee window gives way to an empty sign-in and that ending the program takes the
 * administrator's password. init() writes the settings and resets the state shared between tests;
 * a test may then change a setting before it calls start(), which builds the main window. From
 * there signInAs() leads to the employee window and waitForEmptySignIn() confirms the way back.
 * Time moves by Clock::advance(), so spans of minutes pass at once, while short real waits let the
 * resulting events run.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "frmTerminar.h"
#include "platform/AdminPasswordSetting.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"
#include "statements/StatementWindows.h"
#include "store/Schema.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>

using namespace TimeClockDriver;
using namespace std::chrono_literals;

namespace {
// Registrations made before the clock is advanced carry this time, so the tests can compare the
// displayed text exactly.
const QDateTime morning(QDate(2026, 12, 24), QTime(8, 2, 11));
const QString adminPassword = QStringLiteral("portero");

// An invalid QVariant removes the key, which lets a data row tell "not set" apart from a value
// that is set but makes no sense.
void setSetting(const QString &key, const QVariant &value)
{
    const auto settings = SuiteSettings::open();
    if (value.isValid())
        settings->setValue(key, value);
    else
        settings->remove(key);
    // The change is written out before the windows under test are built and read it.
    settings->sync();
}
} // namespace

// The time clock at the door, [reloj] kiosco=1: always back at an empty sign-in,
// the employee window closing by itself, and no end without the administrator.
class TestKiosk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void kioskSetting_data();
    void kioskSetting();
    void startsFullScreenWithTheSignInOpen();
    void signInComesBackEmpty_data();
    void signInComesBackEmpty();
    void failedSignInStartsOverInPlace();

    void idleClose_data();
    void idleClose();
    void idleCloseSparesARegistrationInProgress();
    void withoutKioskNothingClosesByItself();
    void theStatementsGoWithTheWindow_data();
    void theStatementsGoWithTheWindow();

    void confirmationShowsThenCloses_data();
    void confirmationShowsThenCloses();
    void refusedRegistrationIsNoConfirmation();

    void endingNeedsTheAdministratorPassword_data();
    void endingNeedsTheAdministratorPassword();
    void withoutAnAdministratorPasswordTheClockStays();

private:
    void start();
    frmDatos *signInAs(const QString &numControl, const QString &password);
    frmTikora *waitForEmptySignIn();

    QString m_hash;
    // Declared before the main window, so that on destruction the database outlives the window
    // using it.
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
};

// The hash is made once for the whole run and written to the settings again before each test.
void TestKiosk::initTestCase()
{
    m_hash = HashPassword(adminPassword);
}

// The main window is not built here, because the tests that vary the settings must do so before
// start().
void TestKiosk::init()
{
    Clock::setFixed(morning);
    setSetting(QStringLiteral("reloj/kiosco"), QStringLiteral("1"));
    // Removing the key puts the default idle span of 60 seconds in force, which several tests
    // count on.
    setSetting(QStringLiteral("reloj/inactividad"), QVariant());
    setSetting(AdminPasswordSetting::group() + QLatin1Char('/') + AdminPasswordSetting::key(), m_hash);
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    m_db->addEmployee(QStringLiteral("E02"), QStringLiteral("Íñigo Ortíz"), QStringLiteral("dos"));
    // These are static and would otherwise carry the last employee over from the test before.
    VariabalesCompartidas::strNumControl.clear();
    VariabalesCompartidas::strNombre.clear();
    MessageBox::takeShown();
    // The tests compare this counter with absolute values, 0 and 1, so it has to start from zero.
    TestEnvironment::resetEndAtOnceCalls();
}

void TestKiosk::start()
{
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestKiosk::cleanup()
{
    // The windows go first, then the deletions they left pending, and the database last, so that
    // no window is destroyed after the data it was built on.
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    Clock::reset();
}

// Needs an open sign-in window and returns the employee window, which must exist as soon as the
// password has been entered; nothing is waited for. Failures use qFatal() because QVERIFY returns
// without a value and cannot stand in a function that returns a pointer.
frmDatos *TestKiosk::signInAs(const QString &numControl, const QString &password)
{
    frmTikora *form = m_main->signInWindow();
    if (!form)
        qFatal("no sign-in window open");
    typeAndEnter(form, numControl, password);
    frmDatos *window = m_main->employeeWindow();
    if (!window)
        qFatal("no employee window after signing in as %s", qPrintable(numControl));
    return window;
}

// The sign-in comes back through the event loop, so it is polled for, up to the five seconds
// qWaitFor() allows by default. Null means either that no sign-in appeared or that one appeared
// with text left in a field, so one QVERIFY on the result covers both.
frmTikora *TestKiosk::waitForEmptySignIn()
{
    if (!QTest::qWaitFor([this] { return m_main->signInWindow() != nullptr; }))
        return nullptr;
    frmTikora *form = m_main->signInWindow();
    if (!edit(form, QStringLiteral("txtControl"))->text().isEmpty()
        || !edit(form, QStringLiteral("txtContraseña"))->text().isEmpty())
        return nullptr;
    return form;
}

// "True" shows that upper and lower case do not matter, and "quizá" that a word which is no yes or
// no leaves the kiosk off.
void TestKiosk::kioskSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("kiosk");
    QTest::newRow("not set") << QVariant() << false;
    QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("true") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("words") << QVariant(QStringLiteral("quizá")) << false;
}

// Without the setting the time clock is what it always was: maximized, empty.
void TestKiosk::kioskSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, kiosk);
    // Replaces the 1 written by init(), and must come before start() builds the window.
    setSetting(QStringLiteral("reloj/kiosco"), setting);
    start();
    // One expected value decides all four checks: full screen and maximized exclude each other,
    // and a sign-in is open at the start in kiosk mode alone.
    QCOMPARE(m_main->isKiosk(), kiosk);
    QCOMPARE(m_main->isFullScreen(), kiosk);
    QCOMPARE(m_main->isMaximized(), !kiosk);
    QCOMPARE(m_main->signInWindow() != nullptr, kiosk);
}

void TestKiosk::startsFullScreenWithTheSignInOpen()
{
    start();
    QVERIFY(m_main->isFullScreen());
    QPointer<frmTikora> form = m_main->signInWindow();
    QVERIFY(form);
    // Focus arrives with later window events, so the check is retried.
    QTRY_VERIFY(edit(form, QStringLiteral("txtControl"))->hasFocus());
    // In the middle of the screen, not in a corner, and not to be minimized out of reach.
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    QWidget *area = m_main->mdiArea()->viewport();
    // Without room to spare at the sides, the check for the centre below would prove little.
    QVERIFY(area->width() > frame->width());
    // Integer halving can shift a centre by a pixel. One pixel off both across and down adds up to
    // 2 and passes; two across and one down makes 3 and fails.
    QTRY_VERIFY2(
        (frame->geometry().center() - area->rect().center()).manhattanLength() <= 2,
        qPrintable(
            QStringLiteral("%1,%2 in %3x%4").arg(frame->x()).arg(frame->y()).arg(area->width()).arg(area->height())));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    // It stays: coming back to the main window leaves a sign-in open.
    QTest::qWait(20);
    // The wait above gives a late close the chance to happen before this check.
    QVERIFY(m_main->signInWindow());
}

void TestKiosk::signInComesBackEmpty_data()
{
    // Five of the ways leave the employee window, while signInSalir leaves the sign-in itself,
    // before anybody has signed in.
    QTest::addColumn<QString>("way");
    QTest::newRow("Salir") << "Salir";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Opciones > Salir, Ctrl+S") << "Ctrl+S";
    QTest::newRow("the close box") << "close";
    QTest::newRow("idle") << "idle";
    QTest::newRow("the sign-in's own Salir") << "signInSalir";
}

void TestKiosk::signInComesBackEmpty()
{
    QFETCH(QString, way);
    start();
    // This way never reaches an employee window, so it is handled apart and returns early.
    if (way == QLatin1String("signInSalir")) {
        QPointer<frmTikora> form = m_main->signInWindow();
        // Half a number is typed so that an emptied field can be told from one never touched.
        typeText(edit(form, QStringLiteral("txtControl")), QStringLiteral("E0"));
        QTest::mouseClick(button(form, QStringLiteral("cmdSalir")), Qt::LeftButton);
        // The old form is destroyed, so the sign-in found next is a new one.
        QTRY_VERIFY(form.isNull());
        QVERIFY(waitForEmptySignIn());
        return;
    }
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    // The sign-in has to be gone while an employee is signed in; otherwise the later wait would
    // find the old one at once.
    QVERIFY(!m_main->signInWindow());
    // A way without a branch of its own falls through to the last one, the idle close. Its 60
    // seconds are the default span, since init() removed the setting.
    if (way == QLatin1String("Salir"))
        QTest::mouseClick(button(window, QStringLiteral("cmdSalir")), Qt::LeftButton);
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(window, Qt::Key_Escape);
    else if (way == QLatin1String("Ctrl+S"))
        menuItem(window, QStringLiteral("mnuSalir"))->trigger();
    else if (way == QLatin1String("close"))
        window->close();
    else
        Clock::advance(60s);

    // Gone, not hidden: the next employee finds nothing of this one.
    QTRY_VERIFY(window.isNull());
    // The main window must have let go of the employee window too, not just the test's own
    // pointer.
    QVERIFY(!m_main->employeeWindow());
    frmTikora *form = waitForEmptySignIn();
    QVERIFY(form);
    // Leaving an employee's window does not end the program.
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);

    // And the next employee starts afresh.
    frmDatos *next = signInAs(QStringLiteral("E02"), QStringLiteral("dos"));
    // A second employee is used, so a name left over from the first would show.
    QCOMPARE(edit(next, QStringLiteral("txtNombre"))->text(), QStringLiteral("Íñigo Ortíz"));
    QVERIFY(button(next, QStringLiteral("cmdRegistrar"))->isEnabled());
    // No option was chosen for this employee, so a checked one would have been carried over.
    QVERIFY(!control<QRadioButton>(next, QStringLiteral("optEntrada"))->isChecked());
}

// A wrong password empties the form that is already open, unlike the sign-in's own Salir, which
// destroys it and brings up a new one.
void TestKiosk::failedSignInStartsOverInPlace()
{
    start();
    QPointer<frmTikora> form = m_main->signInWindow();
    typeAndEnter(form, QStringLiteral("E01"), QStringLiteral("tres"));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Contraseña incorrecta"));
    QVERIFY(form);
    // Comparing with the earlier pointer proves that the same window was emptied and not replaced.
    QCOMPARE(waitForEmptySignIn(), form.data());
    QVERIFY(!m_main->employeeWindow());
}

void TestKiosk::idleClose_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("quietSeconds"); // just too short to close the window
    QTest::newRow("default, 60 s") << QVariant() << 59;
    QTest::newRow("5 s") << QVariant(QStringLiteral("5")) << 4;
    // One second is below 1.5 and the extra second at the end makes 2, which is past it. Were the
    // fraction cut to 1, the window would be gone at the first check.
    QTest::newRow("a fraction") << QVariant(QStringLiteral("1.5")) << 1;
    QTest::newRow("nonsense is the default") << QVariant(QStringLiteral("pronto")) << 59;
    // A negative span would otherwise be over at once; 59 quiet seconds show that the default took
    // its place.
    QTest::newRow("negative is the default") << QVariant(QStringLiteral("-3")) << 59;
}

// Every key or mouse event starts the span again; the window closes a whole span
// after the last one.
void TestKiosk::idleClose()
{
    QFETCH(QVariant, setting);
    QFETCH(int, quietSeconds);
    setSetting(QStringLiteral("reloj/inactividad"), setting);
    start();
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));

    // Three quiet stretches follow, parted by a click and a key press. With the default span they
    // come to 59, 118 and 177 seconds after the sign-in, so the window survives only if both kinds
    // of input start the count again.
    Clock::advance(std::chrono::seconds(quietSeconds));
    // A close that the advance has set off would happen during this wait, so the next check would
    // catch it.
    QTest::qWait(10);
    QVERIFY(window);
    QTest::mouseClick(control<QRadioButton>(window, QStringLiteral("optEntrada")), Qt::LeftButton);
    Clock::advance(std::chrono::seconds(quietSeconds));
    QTest::qWait(10);
    QVERIFY(window);
    QTest::keyClick(window, Qt::Key_Tab);
    Clock::advance(std::chrono::seconds(quietSeconds));
    QTest::qWait(10);
    QVERIFY(window);

    // Completes the span since the Tab key: 59 + 1 = 60, or 4 + 1 = 5 with the shorter setting.
    Clock::advance(1s);
    QTRY_VERIFY(window.isNull());
    QVERIFY(waitForEmptySignIn());
    // An option was selected but never registered, and the idle close must not register it.
    QCOMPARE(m_db->count(Schema::registroEntradas()), 0);
}

// "Ya se registro" is up while the employee reads it for longer than the idle
// span: the window does not go away under its own message, and closes a whole
// span after it was answered.
void TestKiosk::idleCloseSparesARegistrationInProgress()
{
    // An entry at 7:00 on the same day makes the attempt at 8:02:11 a repeated one, which is
    // answered with a message and not recorded.
    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("E01")},
                     {QStringLiteral("Fecha"), RegionalFormat::shortDate(morning.date())},
                     {QStringLiteral("HoraEntrada"), RegionalFormat::longTime(QTime(7, 0))},
                     {QStringLiteral("Momento"), QDateTime(morning.date(), QTime(7, 0))},
                     {QStringLiteral("Día"), morning.date()}});
    start();
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QTest::mouseClick(control<QRadioButton>(window, QStringLiteral("optEntrada")), Qt::LeftButton);
    bool openWhileShown = false;
    // Set before the click because it runs while the message is up, inside the mouseClick() call.
    // The 120 seconds are twice the default span, and the result is kept in a local for checking
    // once the message has been answered.
    MessageBox::setWhileShown([&] {
        Clock::advance(120s);
        QTest::qWait(10);
        openWhileShown = window && window->isVisible();
    });
    QTest::mouseClick(button(window, QStringLiteral("cmdRegistrar")), Qt::LeftButton);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Ya se registro"));
    QVERIFY(openWhileShown);
    // The time spent on the message must not be charged afterwards either, so the window is
    // checked once more when events have run.
    QTest::qWait(10);
    QVERIFY(window);
    // The field keeps the earlier entry and not the time of the refused attempt.
    QCOMPARE(edit(window, QStringLiteral("txtEntrada"))->text(), RegionalFormat::longTime(QTime(7, 0)));

    // Counted from the answer to the message: still open at 59 seconds, closed at 60.
    Clock::advance(59s);
    QTest::qWait(10);
    QVERIFY(window);
    Clock::advance(1s);
    QTRY_VERIFY(window.isNull());
    QVERIFY(waitForEmptySignIn());
}

void TestKiosk::withoutKioskNothingClosesByItself()
{
    setSetting(QStringLiteral("reloj/kiosco"), QVariant());
    // The idle span is set to one second to show that it has no effect without the kiosk setting,
    // even after 600 seconds.
    setSetting(QStringLiteral("reloj/inactividad"), QStringLiteral("1"));
    start();
    // signInAs() cannot be used here, since it needs a sign-in that is already open and without
    // the kiosk none is at the start.
    QPointer<frmDatos> window = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);
    QTest::mouseClick(control<QRadioButton>(window, QStringLiteral("optEntrada")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("cmdRegistrar")), Qt::LeftButton);
    QCOMPARE(m_db->count(Schema::registroEntradas()), 1);
    Clock::advance(600s);
    QTest::qWait(20);
    QVERIFY(window && window->isVisible());
    // The registration above succeeded, yet the large confirmation belongs to the kiosk and stays
    // hidden.
    QVERIFY(!control<QLabel>(window, QStringLiteral("lblConfirmacion"))->isVisible());
    QVERIFY(!m_main->signInWindow());
}

void TestKiosk::theStatementsGoWithTheWindow_data()
{
    // The pairs are spelled out because the names do not always match: mnuExtras opens frmHoras
    // and mnuNormal opens frmHorario.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("statement");
    QTest::newRow("payroll") << "mnuNomina"
                             << "frmNomina";
    QTest::newRow("benefits") << "mnuPrestaciones"
                              << "frmPrestaciones";
    QTest::newRow("overtime") << "mnuExtras"
                              << "frmHoras";
    QTest::newRow("bonus") << "mnuBonos"
                           << "frmBonos";
    QTest::newRow("sanctions") << "mnuSanciones"
                               << "frmSanciones";
    QTest::newRow("schedule") << "mnuNormal"
                              << "frmHorario";
}

// Reading the payroll is using the clock; leaving it open is leaving it for the
// next person, and it closes with the employee window.
void TestKiosk::theStatementsGoWithTheWindow()
{
    QFETCH(QString, item);
    QFETCH(QString, statement);
    start();
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    menuItem(window, item)->trigger();
    QPointer<QWidget> opened = StatementWindows::find(statement);
    QVERIFY(opened && opened->isVisible());

    // The key goes to the statement window at 50 seconds, and at 100 the employee window is still
    // open. Had that key not counted, the 60 seconds would have run out in between. Ten more
    // seconds complete the span since the key.
    Clock::advance(50s);
    QTest::keyClick(opened, Qt::Key_Tab); // reading, in the statement window
    Clock::advance(50s);
    QTest::qWait(10);
    QVERIFY(window);
    Clock::advance(10s);
    QTRY_VERIFY(window.isNull());
    // The statement may be deleted or merely hidden; either way it is no longer on the screen.
    QVERIFY(opened.isNull() || !opened->isVisible());
    QVERIFY(waitForEmptySignIn());
}

void TestKiosk::confirmationShowsThenCloses_data()
{
    QTest::addColumn<QString>("option");
    // The %1 is filled in with the time of the registration.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("idleSetting");
    QTest::addColumn<QString>("table");
    QTest::newRow("entry") << "optEntrada"
                           << "Entrada registrada: %1" << QVariant() << Schema::registroEntradas();
    QTest::newRow("exit") << "optSalida"
                          << "Salida registrada: %1" << QVariant() << Schema::registroSalidas();
    // An idle span shorter than the confirmation does not cut it short.
    QTest::newRow("entry, idle after 1 s")
        << "optEntrada"
        << "Entrada registrada: %1" << QVariant(QStringLiteral("1")) << Schema::registroEntradas();
}

void TestKiosk::confirmationShowsThenCloses()
{
    QFETCH(QString, option);
    QFETCH(QString, caption);
    QFETCH(QVariant, idleSetting);
    QFETCH(QString, table);
    // Must precede start(); an invalid value in the row leaves the default span in force.
    setSetting(QStringLiteral("reloj/inactividad"), idleSetting);
    start();
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QTest::mouseClick(control<QRadioButton>(window, option), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("cmdRegistrar")), Qt::LeftButton);
    // A registration that succeeds is confirmed in the window itself, with no message to answer.
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(m_db->count(table), 1);

    auto *confirmation = control<QLabel>(window, QStringLiteral("lblConfirmacion"));
    // The clock has not moved since init(), so the registered time is exactly that of the
    // constant.
    const QString text = caption.arg(RegionalFormat::longTime(morning.time()));
    QCOMPARE(confirmation->text(), text);
    QVERIFY(confirmation->isVisible());
    // The text has to be readable from a distance, so at least twice the window's font size is
    // required.
    QVERIFY(confirmation->font().pointSizeF() >= 2 * window->font().pointSizeF());
    // The confirmation is a page of the stack and takes the place of the page shown before it.
    QCOMPARE(control<QStackedWidget>(window, QStringLiteral("stkRegistro"))->currentWidget(), confirmation);
    // Kept to check below that changing the page does not resize the window.
    const QSize size = window->size();

    // The confirmation lasts four seconds: open at 3900 ms, closed at 4000. In the row with an
    // idle span of one second, the window would already be gone here if that span applied.
    Clock::advance(3900ms);
    QTest::qWait(10);
    QVERIFY(window);
    QCOMPARE(window->size(), size);
    Clock::advance(100ms);
    QTRY_VERIFY(window.isNull());
    QVERIFY(waitForEmptySignIn());
}

// Registers once with success, lets the confirmation close the window, then signs the same
// employee in again and tries a second entry on the same day.
void TestKiosk::refusedRegistrationIsNoConfirmation()
{
    start();
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QTest::mouseClick(control<QRadioButton>(window, QStringLiteral("optEntrada")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("cmdRegistrar")), Qt::LeftButton);
    // The length of the confirmation, after which the window closes without waiting for the idle
    // span.
    Clock::advance(4s);
    QTRY_VERIFY(window.isNull());
    QVERIFY(waitForEmptySignIn());

    frmDatos *again = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    // This is a new window, so the time shown must come from the entry recorded through the first
    // one.
    QCOMPARE(edit(again, QStringLiteral("txtEntrada"))->text(), RegionalFormat::longTime(morning.time()));
    QTest::mouseClick(control<QRadioButton>(again, QStringLiteral("optEntrada")), Qt::LeftButton);
    QTest::mouseClick(button(again, QStringLiteral("cmdRegistrar")), Qt::LeftButton);
    // value(0) yields an empty entry when nothing was shown, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Ya se registro"));
    QVERIFY(!control<QLabel>(again, QStringLiteral("lblConfirmacion"))->isVisible());
    QCOMPARE(m_db->count(Schema::registroEntradas()), 1);
}

void TestKiosk::endingNeedsTheAdministratorPassword_data()
{
    QTest::addColumn<QString>("way");
    // With an employee signed in, closing the main window must still bring up the request and not
    // take the program down.
    QTest::addColumn<bool>("withEmployeeWindow");
    QTest::newRow("Ctrl+S") << "Ctrl+S" << false;
    QTest::newRow("Archivo > Salir") << "Salir" << false;
    QTest::newRow("the close box") << "close" << false;
    QTest::newRow("the close box, an employee signed in") << "close" << true;
}

void TestKiosk::endingNeedsTheAdministratorPassword()
{
    QFETCH(QString, way);
    QFETCH(bool, withEmployeeWindow);
    start();
    if (withEmployeeWindow)
        signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    if (way == QLatin1String("Ctrl+S")) {
        // The shortcut reaches the main window only while it is active.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_S, Qt::ControlModifier);
    } else if (way == QLatin1String("Salir")) {
        menuItem(m_main.get(), QStringLiteral("mnuSalir"))->trigger();
    } else {
        // close() returns false when the window refuses the close event, as it must until the
        // password has been given.
        QVERIFY(!m_main->close());
    }

    QPointer<frmTerminar> request = m_main->endRequest();
    QVERIFY(request);
    QVERIFY(request->isVisible());
    // Application modal means that no other window of the program, the employee's included, takes
    // input while the request is open.
    QCOMPARE(request->windowModality(), Qt::ApplicationModal);
    QVERIFY(m_main->isVisible());
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);

    // Asked again, still one request.
    menuItem(m_main.get(), QStringLiteral("mnuSalir"))->trigger();
    // trigger() acts on the menu item directly, so the modal request does not stop it, and the
    // answer must be the request already open.
    QCOMPARE(m_main->endRequest(), request.data());

    // A wrong password, and then another: refused every time, nothing locks.
    QLineEdit *field = edit(request, QStringLiteral("txtContraseña"));
    // The first differs from the right password in case alone, the second is another word, and the
    // third leaves the field empty.
    for (const QString &wrong : {QStringLiteral("PORTERO"), QStringLiteral("x"), QString()}) {
        typeText(field, wrong);
        QTest::mouseClick(button(request, QStringLiteral("cmdAceptar")), Qt::LeftButton);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Contraseña invalida"));
        QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
        // The field is cleared after a refusal, so the next attempt is not appended to the last
        // one.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
    }

    // Cancelled, the clock goes on.
    QTest::keyClick(field, Qt::Key_Escape);
    // Cancelling deletes the request, so the one asked for below is a new window.
    QTRY_VERIFY(request.isNull());
    QVERIFY(m_main->isVisible());
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);

    menuItem(m_main.get(), QStringLiteral("mnuSalir"))->trigger();
    request = m_main->endRequest();
    QVERIFY(request);
    typeText(edit(request, QStringLiteral("txtContraseña")), adminPassword);
    // Enter has to accept the password just as the button does.
    QTest::keyClick(edit(request, QStringLiteral("txtContraseña")), Qt::Key_Return);
    QVERIFY(MessageBox::takeShown().isEmpty());
    // Exactly one call, made by the right password; the counter was still zero after all the
    // refusals and the cancelling.
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 1);
}

// Mirrors Administrador's gate: nothing to compare with is said as the gate says
// it, and the clock keeps running.
void TestKiosk::withoutAnAdministratorPasswordTheClockStays()
{
    // Takes away the hash written by init(), so there is nothing to compare a password with.
    setSetting(AdminPasswordSetting::group() + QLatin1Char('/') + AdminPasswordSetting::key(), QVariant());
    start();
    menuItem(m_main.get(), QStringLiteral("mnuSalir"))->trigger();
    QPointer<frmTerminar> request = m_main->endRequest();
    QVERIFY(request);
    // Even the password that ends the clock in the other test is refused here.
    typeText(edit(request, QStringLiteral("txtContraseña")), adminPassword);
    QTest::mouseClick(button(request, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The text opens with the shared message and adds a sentence of its own, so the start and the
    // addition are checked separately.
    QVERIFY2(shown.first().text.startsWith(AdminPasswordSetting::notSetMessage()),
             qPrintable(shown.first().text));
    QVERIFY(shown.first().text.contains(QStringLiteral("El reloj checador sigue abierto.")));
    // A missing password is a warning, whereas a wrong one is shown with the critical icon.
    QCOMPARE(shown.first().icon, MessageBox::Icon::Exclamation);
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
    // The request stays open after the message, and the main window behind it as well.
    QVERIFY(request);
    QVERIFY(m_main->isVisible());
}

TIKORA_TEST_MAIN(TestKiosk)
#include "tst_kiosk.moc"
