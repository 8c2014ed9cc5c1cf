/*
 * Checks what a screen reader is told about the fields of three windows, and the order in which
 * Tab visits them. Before each test, init() fixes the clock, makes a database with one employee
 * and shows the main window; open() then brings up the window a data row names, by signing in
 * where that is the way to it. The tests ask Qt's accessibility interface for names and walk the
 * focus chain for the order. Afterwards cleanup() takes the windows down before the database they
 * were opened on.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "frmTerminar.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

using namespace TimeClockDriver;

namespace {
// The time at which every test's clock stands; the confirmation's expected text is made from it,
// so it matches to the second.
const QDateTime morning(QDate(2026, 12, 24), QTime(8, 2, 11));

QString accessibleName(QWidget *widget)
{
    // A widget without an interface gives an empty name, which the tests then report as a missing
    // one.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets of a form that Tab stops at, in the order it does.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    // The focus chain is a ring, so the walk ends on coming back to the window. It is shared by
    // everything in the same top-level window and also holds widgets that Tab passes over, hence
    // the tests for ancestry and focus policy.
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(widget) && !chain.contains(widget))
            chain.append(widget);
    }
    return chain;
}
} // namespace

// A screen reader, or the keyboard alone, reaches every field of the sign-in,
// the employee window and the kiosk's own windows: each field says what its
// label says, and Tab goes down the form.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldsAreNamedAfterTheirLabels_data();
    void fieldsAreNamedAfterTheirLabels();
    void everyFieldHasAName_data();
    void everyFieldHasAName();
    void tabGoesDownTheForm_data();
    void tabGoesDownTheForm();
    void theConfirmationIsNamed();

private:
    QWidget *open(const QString &window);

    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
    std::unique_ptr<frmTerminar> m_end;
};

void TestAccessibility::init()
{
    Clock::setFixed(morning);
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    // Discards the message boxes recorded so far, so that the test starts with none.
    MessageBox::takeShown();
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestAccessibility::cleanup()
{
    m_end.reset();
    m_main.reset();
    // A window given to deleteLater() goes only when its event is handled; this handles it now,
    // while the database still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    // Clears the whole group, the kiosk setting of theConfirmationIsNamed included, so that the
    // next test starts without it.
    SuiteSettings::open()->remove(QStringLiteral("reloj"));
    Clock::reset();
}

QWidget *TestAccessibility::open(const QString &window)
{
    QWidget *opened = nullptr;
    if (window == QLatin1String("frmTikora")) {
        opened = openSignIn(*m_main);
    } else if (window == QLatin1String("frmDatos")) {
        opened = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("uno"));
    } else {
        m_end = std::make_unique<frmTerminar>(nullptr);
        // m_end owns this window; if closing deleted it as well, it would be deleted twice.
        m_end->setAttribute(Qt::WA_DeleteOnClose, false);
        m_end->show();
        opened = m_end.get();
    }
    // The opened form may lie inside another window, so the wait is for the top-level one. A
    // failure is fatal because QVERIFY returns without a value and cannot be used in a function
    // that gives back a pointer.
    if (!opened || !QTest::qWaitForWindowExposed(opened->window()))
        qFatal("%s did not open", qPrintable(window));
    return opened;
}

void TestAccessibility::fieldsAreNamedAfterTheirLabels_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    // The comparison is exact, colon and accents included: the sign-in says "Numero" where the
    // employee window says "Número".
    QTest::newRow("sign-in, number") << "frmTikora"
                                     << "txtControl"
                                     << "Numero de control:";
    QTest::newRow("sign-in, password") << "frmTikora"
                                       << "txtContraseña"
                                       << "Contraseña:";
    QTest::newRow("employee, number") << "frmDatos"
                                      << "txtClave"
                                      << "Número de control:";
    QTest::newRow("employee, name") << "frmDatos"
                                    << "txtNombre"
                                    << "Nombre:";
    QTest::newRow("employee, position") << "frmDatos"
                                        << "txtPuesto"
                                        << "Puesto:";
    QTest::newRow("employee, schedule from") << "frmDatos"
                                             << "txtHorario(0)"
                                             << "Horario:";
    // "Horario:" already names the first of the two schedule fields, so the second is expected to
    // say which end of the schedule it holds.
    QTest::newRow("employee, schedule to") << "frmDatos"
                                           << "txtHorario(1)"
                                           << "Horario, hora de salida";
    // The options have no caption of their own: their labels stand beside them.
    QTest::newRow("employee, entry option") << "frmDatos"
                                            << "optEntrada"
                                            << "Entrada:";
    QTest::newRow("employee, entry time") << "frmDatos"
                                          << "txtEntrada"
                                          << "Hora de entrada";
    QTest::newRow("employee, exit option") << "frmDatos"
                                           << "optSalida"
                                           << "Salida:";
    QTest::newRow("employee, exit time") << "frmDatos"
                                         << "txtSalida"
                                         << "Hora de salida";
    QTest::newRow("employee, date") << "frmDatos"
                                    << "txtFecha"
                                    << "Fecha:";
    QTest::newRow("employee, photograph") << "frmDatos"
                                          << "picFotos"
                                          << "Fotografía";
    QTest::newRow("ending the kiosk, password") << "frmTerminar"
                                                << "txtContraseña"
                                                << "Contraseña del Administrador:";
}

void TestAccessibility::fieldsAreNamedAfterTheirLabels()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, name);
    QWidget *opened = open(window);
    QCOMPARE(accessibleName(control(opened, field)), name);
}

void TestAccessibility::everyFieldHasAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sign-in") << "frmTikora";
    QTest::newRow("employee") << "frmDatos";
    QTest::newRow("ending the kiosk") << "frmTerminar";
}

// A field added later without a label or a name of its own is caught here.
void TestAccessibility::everyFieldHasAName()
{
    QFETCH(QString, window);
    QWidget *opened = open(window);
    QList<QWidget *> fields;
    for (QLineEdit *edit : opened->findChildren<QLineEdit *>())
        fields.append(edit);
    for (QRadioButton *option : opened->findChildren<QRadioButton *>())
        fields.append(option);
    // Without this, a window where no field was found would pass, as the loop would have nothing
    // to check.
    QVERIFY(!fields.isEmpty());
    for (QWidget *field : fields)
        QVERIFY2(!accessibleName(field).trimmed().isEmpty(), qPrintable(field->objectName()));
}

void TestAccessibility::tabGoesDownTheForm_data()
{
    // The same three windows, so a row added there is tested here too.
    everyFieldHasAName_data();
}

// Each stop lies below the one before it, or beside it to the right in the same row.
void TestAccessibility::tabGoesDownTheForm()
{
    QFETCH(QString, window);
    QWidget *top = open(window);
    const QList<QWidget *> chain = tabChain(top);
    // Three stops give at least two pairs to compare; an empty or single chain would pass
    // unchecked.
    QVERIFY(chain.size() >= 3);
    for (qsizetype i = 1; i < chain.size(); ++i) {
        // Positions are relative to each widget's parent, so both are brought into the form's
        // coordinates before they are compared.
        const QRect before(chain.at(i - 1)->mapTo(top, QPoint(0, 0)), chain.at(i - 1)->size());
        const QRect after(chain.at(i)->mapTo(top, QPoint(0, 0)), chain.at(i)->size());
        // Two stops share a row when their vertical spans overlap. With heights of 20, a field at
        // 10 ends at 29: one at 14 is in its row and must lie further right, while one at 40 is
        // not and must lie below.
        const bool sameRow = after.top() < before.bottom() && before.top() < after.bottom();
        const QByteArray pair = chain.at(i - 1)->objectName().toUtf8() + " → "
            + chain.at(i)->objectName().toUtf8();
        if (sameRow)
            QVERIFY2(after.left() > before.left(), pair.constData());
        else
            QVERIFY2(after.top() >= before.bottom(), pair.constData());
    }
}

void TestAccessibility::theConfirmationIsNamed()
{
    // Set before the new main window is made, since the one from init() was started without it.
    SuiteSettings::open()->setValue(QStringLiteral("reloj/kiosco"), QStringLiteral("1"));
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    // Nothing has triggered the menu here: the sign-in window has to be up from startUp() alone.
    QVERIFY(m_main->signInWindow());
    typeAndEnter(m_main->signInWindow(), QStringLiteral("E01"), QStringLiteral("uno"));
    frmDatos *window = m_main->employeeWindow();
    QVERIFY(window);
    QTest::mouseClick(control<QRadioButton>(window, QStringLiteral("optSalida")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("cmdRegistrar")), Qt::LeftButton);
    // The label must give the confirmation itself as its name. The expected time goes through
    // RegionalFormat too, so the test does not fix how an hour is written.
    QCOMPARE(accessibleName(control(window, QStringLiteral("lblConfirmacion"))),
             QStringLiteral("Salida registrada: %1").arg(RegionalFormat::longTime(morning.time())));
}

TIKORA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
