// The record window's password change, offscreen on the file or (with -backend
// postgres) the test server: the dialog's refusals, its success and its
// cancellation, checked through the time clock's own sign-in window; when the
// button may be used; and that the edits typed in the record window and the new
// password both end stored, neither over the other.
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "DatosCompartidos.h"
#include "TestEnvironment.h"
#include "employee/frmTikora.h"
#include "frmDatosPersonal.h"
#include "frmNumeroControl.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString caption = QStringLiteral("Cambiar contraseña");
const QString oldPassword = QStringLiteral("Vieja-1");
// Holds a space, a letter beyond ASCII and mixed case, so its upper-case form "NUEVA Ñ 2" is a
// different password.
const QString newPassword = QStringLiteral("Nueva ñ 2");
// The spelling is the key the stored values are looked up by. A key that is not there reads as
// empty text, not as an error.
const QString passwordField = QStringLiteral("ConreseñaEntrada");

// Never returns null: a missing control ends the whole run through qFatal, not just the current
// test, so callers use the result unchecked. The search goes through all descendants, including
// dialogs whose parent is the window.
template<typename T>
T *control(QObject *window, const QString &name)
{
    auto *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Types any text, letters beyond ASCII included, one key at a time.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The keyClick overload for a char knows ASCII only. Other letters, such as the ñ in
        // newPassword, go as an unknown key that carries its text, which is what a line edit
        // inserts.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Clears in one call and then types key by key, so the field sees real input as from a user. With
// an empty text it just clears.
void retype(QLineEdit *edit, const QString &text)
{
    edit->clear();
    typeText(edit, text);
}

} // namespace

// The tests choose an employee with showRecord(), open the dialog with openDialog() and prove the
// outcome with signsIn() or by checking the stored value. Both window helpers return null when a
// step fails, so their results must be checked before use.
class tst_CambioContrasena : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dialogAsTheWindowShowsIt();
    void buttonOnlyWhileARecordStandsBehind_data();
    void buttonOnlyWhileARecordStandsBehind();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void newPasswordSignsInAtOnce_data();
    void newPasswordSignsInAtOnce();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void typedEditsAndNewPasswordBothStored_data();
    void typedEditsAndNewPasswordBothStored();
    void refusedEditDoesNotHoldBackThePassword();

private:
    frmDatosPersonal *showRecord(const QString &number);
    QDialog *openDialog(frmDatosPersonal *record);
    QList<StoredRecord> records();
    QString datosField(const QString &numCon, const QString &field);
    // Through the time clock's sign-in window, as the employee signs in; the window
    // may already be open, as it is at the clock all day.
    static bool signsIn(frmTikora *window, const QString &numCon, const QString &password);

    std::unique_ptr<DatabaseFixture> m_db;
};

void tst_CambioContrasena::init()
{
    // Messages left from before would upset the exact counts the tests make.
    MessageBox::takeShown();
    // This number is static and outlives the windows, so one test's employee would otherwise carry
    // over into the next.
    DatosCompartidos::strNumControl.clear();
    m_db = std::make_unique<DatabaseFixture>();
    // The bystander: its record must come through ÑÚ7's password change untouched, and it is the
    // employee the record window moves to.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")}});
    // The employee whose password changes. The post and the telephone number are stored with known
    // values, so an edit that was lost or refused can be told from one that was written.
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), oldPassword,
                      {{QStringLiteral("NúmeroControl"), QStringLiteral("ÑÚ7")},
                       {QStringLiteral("Puesto"), QStringLiteral("Almacén")},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")}});
    // Gives ÑÚ7 a payroll record as well, for the case that edits the salary in the same window.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("ÑÚ7")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("900")}});
}

void tst_CambioContrasena::cleanup()
{
    AdminWindows::discardAll();
    m_db.reset();
}

// Goes by way of the lookup window, as the user does. A second call with another number takes the
// record window on to that number. An unknown number still gives the window and not null, so
// callers look at the button to tell whether a record stands behind it.
frmDatosPersonal *tst_CambioContrasena::showRecord(const QString &number)
{
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    if (!QTest::qWaitForWindowActive(lookup))
        return nullptr;
    auto *typed = control<QLineEdit>(lookup, QStringLiteral("txtNumeroControl"));
    retype(typed, number);
    QTest::keyClick(typed, Qt::Key_Return);
    frmDatosPersonal *record = AdminWindows::datosPersonal();
    if (!record || !QTest::qWaitForWindowActive(record))
        return nullptr;
    // Positioning follows the activation.
    QTest::qWait(0);
    // Handles what was posted during the wait, so that the caller finds the window settled on its
    // record.
    QCoreApplication::processEvents();
    return record;
}

// Null also when the button is disabled, so a test that gets a dialog has shown that the button
// was usable.
QDialog *tst_CambioContrasena::openDialog(frmDatosPersonal *record)
{
    auto *button = control<QPushButton>(record, QStringLiteral("cmdContrasena"));
    if (!button->isEnabled())
        return nullptr;
    // The click has to return with the dialog still open. A dialog run with exec() would hold the
    // test here until it was closed.
    QTest::mouseClick(button, Qt::LeftButton);
    // Found by name among the record window's children, so the dialog must have that window as its
    // parent.
    auto *dialog = record->findChild<QDialog *>(QStringLiteral("frmCambioContrasena"));
    if (!dialog || !QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

QList<StoredRecord> tst_CambioContrasena::records()
{
    // The order matters to the tests: index 0 is A001 and index 1 is ÑÚ7, both from datos, and
    // index 2 is ÑÚ7's payroll record. Adding an employee in init() can shift them.
    return m_db->records(Schema::datos()) + m_db->records(Schema::nomina());
}

QString tst_CambioContrasena::datosField(const QString &numCon, const QString &field)
{
    StoreError error;
    const auto record = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record && record->isValid() ? record->values.value(field).toString() : QStringLiteral("<none>");
}

// False means that the window said "Contraseña incorrecta", or that it signed in but also showed a
// message. Silence or any other text without a sign-in ends the run, so a refusal for another
// reason, such as a number not found, cannot pass for a wrong password.
bool tst_CambioContrasena::signsIn(frmTikora *window, const QString &numCon, const QString &password)
{
    // Made anew for each attempt, so the count starts at zero even when the same window is used
    // several times.
    QSignalSpy signedIn(window, &frmTikora::signedIn);
    retype(control<QLineEdit>(window, QStringLiteral("txtControl")), numCon);
    auto *typed = control<QLineEdit>(window, QStringLiteral("txtContraseña"));
    retype(typed, password);
    QTest::keyClick(typed, Qt::Key_Return);
    // Takes the messages even after a success, so that none is left to be counted by the next
    // attempt.
    const auto shown = MessageBox::takeShown();
    if (signedIn.count() == 1)
        return shown.isEmpty();
    if (shown.size() != 1 || shown[0].text != QStringLiteral("Contraseña incorrecta"))
        qFatal("the sign-in said something else: %s",
               shown.isEmpty() ? "nothing" : qPrintable(shown[0].text));
    return false;
}

void tst_CambioContrasena::dialogAsTheWindowShowsIt()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("ÑÚ7"));
    QVERIFY(record);
    auto *button = control<QPushButton>(record, QStringLiteral("cmdContrasena"));
    QCOMPARE(button->text(), QStringLiteral("Cambiar &contraseña..."));
    QVERIFY(button->isVisible());

    QDialog *dialog = openDialog(record);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), caption);
    QVERIFY(dialog->isModal());
    // Pairs each field's object name with the label that has to belong to it.
    const QList<std::pair<const char *, const char *>> fields = {{"txtNueva", "Nueva contraseña:"},
                                                                 {"txtConfirmacion", "Confírmela:"}};
    for (const auto &[name, label] : fields) {
        auto *edit = control<QLineEdit>(dialog, QString::fromUtf8(name));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(edit->text().isEmpty());
        bool labelled = false;
        // One label must have both the right text and the field as its buddy; the right text
        // beside another field does not count.
        for (const QLabel *shown : dialog->findChildren<QLabel *>())
            labelled = labelled || (shown->buddy() == edit && shown->text() == QString::fromUtf8(label));
        QVERIFY2(labelled, name);
    }
    // The caret starts in the first field, so the user can type at once.
    QCOMPARE(dialog->focusWidget(), control<QLineEdit>(dialog, QStringLiteral("txtNueva")));
    auto *aceptar = control<QPushButton>(dialog, QStringLiteral("cmdAceptar"));
    QCOMPARE(aceptar->text(), QStringLiteral("Aceptar"));
    QVERIFY(aceptar->isDefault());
    QCOMPARE(control<QPushButton>(dialog, QStringLiteral("cmdCancelar"))->text(),
             QStringLiteral("Cancelar"));
    // Opening the dialog says nothing by itself.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void tst_CambioContrasena::buttonOnlyWhileARecordStandsBehind_data()
{
    QTest::addColumn<QStringList>("numbers"); // chosen one after the other
    QTest::addColumn<bool>("usable");

    QTest::newRow("an employee") << QStringList{QStringLiteral("ÑÚ7")} << true;
    QTest::newRow("in other letter case") << QStringList{QStringLiteral("ñú7")} << true;
    QTest::newRow("unknown number") << QStringList{QStringLiteral("Z999")} << false;
    // The button was usable for the first number and has to be disabled again for the second.
    QTest::newRow("an employee, then an unknown number")
        << QStringList{QStringLiteral("ÑÚ7"), QStringLiteral("Z999")} << false;
    // The reverse: an unknown number must not leave the button disabled for the employee chosen
    // next.
    QTest::newRow("an unknown number, then an employee")
        << QStringList{QStringLiteral("Z999"), QStringLiteral("A001")} << true;
}

void tst_CambioContrasena::buttonOnlyWhileARecordStandsBehind()
{
    QFETCH(QStringList, numbers);
    QFETCH(bool, usable);

    // Before the first positioning the window stands on a record nobody chose.
    DatosCompartidos::strNumControl = QStringLiteral("ÑÚ7");
    QPointer<frmDatosPersonal> unpositioned = AdminWindows::showDatosPersonal();
    QVERIFY(unpositioned);
    // Disabled although the shared number names a real employee. No events are processed between
    // showing the window and this check, so the positioning that follows activation has not run
    // yet.
    QVERIFY(!control<QPushButton>(unpositioned, QStringLiteral("cmdContrasena"))->isEnabled());
    // The chosen numbers then start from new windows, not from this unpositioned one.
    AdminWindows::discardAll();

    frmDatosPersonal *record = nullptr;
    for (const QString &number : numbers) {
        record = showRecord(number);
        QVERIFY(record);
    }
    // Whatever was said about an unknown number is not what this test is about.
    MessageBox::takeShown();
    QCOMPARE(control<QPushButton>(record, QStringLiteral("cmdContrasena"))->isEnabled(), usable);
}

void tst_CambioContrasena::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("nueva");
    QTest::addColumn<QString>("confirmacion");
    QTest::addColumn<QString>("said");

    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("no puede quedar vacía");
    // The two fields differ here as well, so this row settles which complaint comes first: the
    // empty password is reported before the mismatch.
    QTest::newRow("only the confirmation")
        << QString() << newPassword << QStringLiteral("no puede quedar vacía");
    QTest::newRow("confirmation empty") << newPassword << QString() << QStringLiteral("no coinciden");
    QTest::newRow("different") << newPassword << QStringLiteral("Otra") << QStringLiteral("no coinciden");
    // "Nueva ñ 2" against "NUEVA Ñ 2": the comparison heeds letter case.
    QTest::newRow("letter case") << newPassword << newPassword.toUpper() << QStringLiteral("no coinciden");
}

void tst_CambioContrasena::refusalsWriteNothing()
{
    QFETCH(QString, nueva);
    QFETCH(QString, confirmacion);
    QFETCH(QString, said);
    const QList<StoredRecord> before = records();
    frmDatosPersonal *record = showRecord(QStringLiteral("ÑÚ7"));
    QVERIFY(record);
    // A QPointer turns null when the dialog is deleted, which is how the tests notice that it has
    // closed.
    QPointer<QDialog> dialog = openDialog(record);
    QVERIFY(dialog);

    retype(control<QLineEdit>(dialog, QStringLiteral("txtNueva")), nueva);
    retype(control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion")), confirmacion);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, caption);
    QVERIFY2(shown[0].text.contains(said), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(QStringLiteral("No se cambió nada")), qPrintable(shown[0].text));
    // Every text contains the empty one, so the check that the message does not repeat the
    // password makes sense only for a password that was typed.
    if (!nueva.isEmpty())
        QVERIFY(!shown[0].text.contains(nueva));
    // Still there for another try, which Enter makes.
    QVERIFY(dialog && dialog->isVisible());
    auto *first = control<QLineEdit>(dialog, QStringLiteral("txtNueva"));
    QCOMPARE(dialog->focusWidget(), first);
    QCOMPARE(records().size(), before.size());
    // Index 1 is ÑÚ7's record in datos, the one that a wrongly accepted password would alter.
    QCOMPARE(records().at(1).values, before.at(1).values);

    // Both fields are retyped in full, so the second try does not depend on what the refusal left
    // in them.
    retype(first, newPassword);
    retype(control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion")), newPassword);
    QTest::keyClick(control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion")), Qt::Key_Return);
    // Polls, because the dialog may be deleted only once control is back in the event loop.
    QTRY_VERIFY(!dialog);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // The stored text is a hash, so it is checked by verifying the password against it and not by
    // comparing texts.
    QVERIFY(VerifyPassword(newPassword, datosField(QStringLiteral("ÑÚ7"), passwordField)));
}

void tst_CambioContrasena::newPasswordSignsInAtOnce_data()
{
    QTest::addColumn<QString>("chosen"); // as typed in the lookup window
    QTest::addColumn<QString>("signIn"); // as typed at the clock
    QTest::newRow("as stored") << QStringLiteral("ÑÚ7") << QStringLiteral("ÑÚ7");
    // Three spellings meet here: "ñú7" in the lookup window, "Ñú7" at the clock and "ÑÚ7" in the
    // store. All must lead to the same record.
    QTest::newRow("other letter case") << QStringLiteral("ñú7") << QStringLiteral("Ñú7");
}

void tst_CambioContrasena::newPasswordSignsInAtOnce()
{
    QFETCH(QString, chosen);
    QFETCH(QString, signIn);
    // The clock's window was open all along.
    auto clock = std::make_unique<frmTikora>();
    // Shown before the change, so a password it had read on opening would be out of date and the
    // last sign-in would fail.
    clock->show();
    QVERIFY(QTest::qWaitForWindowExposed(clock.get()));
    const QList<StoredRecord> before = records();

    frmDatosPersonal *record = showRecord(chosen);
    QVERIFY(record);
    QPointer<QDialog> dialog = openDialog(record);
    QVERIFY(dialog);
    auto *nueva = control<QLineEdit>(dialog, QStringLiteral("txtNueva"));
    auto *confirmacion = control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion"));
    typeText(nueva, newPassword);
    typeText(confirmacion, newPassword);
    QTest::keyClick(confirmacion, Qt::Key_Return); // "Aceptar" is the default button
    QTRY_VERIFY(!dialog);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, MessageBox::Icon::Information);
    QCOMPARE(shown[0].title, caption);
    QVERIFY2(shown[0].text.contains(QStringLiteral("Se cambió la contraseña")), qPrintable(shown[0].text));
    // The message must not put the password on screen.
    QVERIFY(!shown[0].text.contains(newPassword));

    // Only the stored value changed, and into no form of the text.
    const QString stored = datosField(QStringLiteral("ÑÚ7"), passwordField);
    QVERIFY(!stored.contains(newPassword));
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    const QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        // A copy of the old record with just the password replaced, and that for ÑÚ7 alone at
        // index 1. A change to any other value, to A001 or to the payroll record fails the
        // comparison.
        QHash<QString, QVariant> expected = before.at(i).values;
        if (i == 1)
            expected.insert(passwordField, stored);
        QCOMPARE(after.at(i).values, expected);
    }

    // Nothing of it shows in the record window, whose fields are read again when
    // it is back in front.
    record->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(record));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // Goes through every line edit, so a field that displayed the password or its hash would be
    // caught whichever it was.
    for (const QLineEdit *field : record->findChildren<QLineEdit *>()) {
        QVERIFY2(!field->text().contains(newPassword), qPrintable(field->objectName()));
        QVERIFY2(!field->text().contains(QLatin1String("$argon2")), qPrintable(field->objectName()));
    }

    // The old password has to stop working at once, in a window that was already open.
    QVERIFY(!signsIn(clock.get(), signIn, oldPassword));
    // Letter case counts in the password although it does not in the number.
    QVERIFY(!signsIn(clock.get(), signIn, newPassword.toUpper()));
    // Comes last, so it also shows that two refusals in a row do not keep the right password out.
    QVERIFY(signsIn(clock.get(), signIn, newPassword));
}

void tst_CambioContrasena::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancelar") << QStringLiteral("Cancelar");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("closed") << QStringLiteral("closed");
}

void tst_CambioContrasena::cancelWritesNothing()
{
    QFETCH(QString, how);
    const QList<StoredRecord> before = records();
    frmDatosPersonal *record = showRecord(QStringLiteral("ÑÚ7"));
    QVERIFY(record);
    QPointer<QDialog> dialog = openDialog(record);
    QVERIFY(dialog);
    auto *confirmacion = control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion"));
    // Both fields get the same valid password, so accepting would succeed and it is the
    // cancellation alone that keeps it from being stored.
    typeText(control<QLineEdit>(dialog, QStringLiteral("txtNueva")), newPassword);
    typeText(confirmacion, newPassword);

    if (how == QLatin1String("Cancelar"))
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cmdCancelar")), Qt::LeftButton);
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(confirmacion, Qt::Key_Escape);
    else
        dialog->close();
    // All three ways have to delete the dialog, not merely hide it.
    QTRY_VERIFY(!dialog);
    QVERIFY(MessageBox::takeShown().isEmpty());

    const QList<StoredRecord> after = records();
    // Checked first, so that the loop cannot index past the end of the second list.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
    frmTikora clock;
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    // The abandoned password is refused and the old one still works, which proves more than the
    // comparison of stored values alone.
    QVERIFY(!signsIn(&clock, QStringLiteral("ÑÚ7"), newPassword));
    QVERIFY(signsIn(&clock, QStringLiteral("ÑÚ7"), oldPassword));
}

// The record window writes what was typed in it when it moves or closes, and the
// dialog writes the password at once: neither may undo the other, whichever was
// typed first.
void tst_CambioContrasena::typedEditsAndNewPasswordBothStored_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // the stored value, as text
    QTest::addColumn<bool>("typedFirst");
    QTest::addColumn<QString>("then"); // how the window is left

    QTest::newRow("text, typed first, closed") << "Text1(1)"
                                               << "Puesto"
                                               << "Gerente"
                                               << "Gerente" << true << "close";
    // A numeric field, compared as text after it is stored: "5559999" must come back without
    // decimals or an exponent.
    QTest::newRow("number, typed first, closed") << "Text4"
                                                 << "TeléfonoPart"
                                                 << "5559999"
                                                 << "5559999" << true << "close";
    // Typed after the password was stored, so writing the edit must not bring back the password
    // the window had read earlier.
    QTest::newRow("text, typed after, closed") << "Text1(1)"
                                               << "Puesto"
                                               << "Gerente"
                                               << "Gerente" << false << "close";
    // Leaves by choosing A001 instead of closing, so the edit is written by the move to another
    // record.
    QTest::newRow("text, typed first, another employee") << "Text1(1)"
                                                         << "Puesto"
                                                         << "Gerente"
                                                         << "Gerente" << true << "move";
    // The salary is stored multiplied by 10000: 1234.5 becomes 12345000. It lies in nomina, so
    // this row has the window write to a different table from the password's.
    QTest::newRow("payroll, typed first, closed") << "Text11"
                                                  << "SalarioSemanal"
                                                  << "1234.5"
                                                  << "12345000" << true << "close";
}

void tst_CambioContrasena::typedEditsAndNewPasswordBothStored()
{
    QFETCH(QString, edit);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(bool, typedFirst);
    QFETCH(QString, then);
    // Decides which table the edit is read back from at the end.
    const bool payroll = field == QLatin1String("SalarioSemanal");
    frmDatosPersonal *record = showRecord(QStringLiteral("ÑÚ7"));
    QVERIFY(record);
    auto *typed = control<QLineEdit>(record, edit);
    // Left unsaved in the record window while the dialog writes the same employee's password.
    if (typedFirst)
        retype(typed, text);

    QPointer<QDialog> dialog = openDialog(record);
    QVERIFY(dialog);
    typeText(control<QLineEdit>(dialog, QStringLiteral("txtNueva")), newPassword);
    typeText(control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion")), newPassword);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    // The dialog is a child of the record window and has a cmdAceptar of its own, so it must be
    // gone before that name is looked up in the record window below.
    QTRY_VERIFY(!dialog);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // Coming back to the front makes the window read its fields again, which is the moment an
    // unsaved edit could be overwritten.
    record->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(record));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // What was typed is still there, as typed.
    if (typedFirst)
        QCOMPARE(typed->text(), text);
    else
        retype(typed, text);

    if (then == QLatin1String("close")) {
        QTest::mouseClick(control<QPushButton>(record, QStringLiteral("cmdAceptar")), Qt::LeftButton);
        // The accessor gives null once the window is gone, so this waits for the close, and with
        // it the write, to finish.
        QTRY_VERIFY(!AdminWindows::datosPersonal());
    } else {
        QVERIFY(showRecord(QStringLiteral("A001")));
    }
    // Both ways of leaving have to save without a word; a conflict reported to the user would show
    // here.
    QVERIFY(MessageBox::takeShown().isEmpty());

    const QString storedPassword = datosField(QStringLiteral("ÑÚ7"), passwordField);
    QVERIFY(VerifyPassword(newPassword, storedPassword));
    // Guards against the old hash having been written back together with the edit.
    QVERIFY(!VerifyPassword(oldPassword, storedPassword));
    if (payroll) {
        StoreError error;
        // The payroll record is a separate one, found by the same number, so datosField() cannot
        // read it.
        const auto nomina = m_db->store().findFirst(Schema::nomina(), QStringLiteral("NumCon"),
                                                    QStringLiteral("ÑÚ7"), &error);
        QVERIFY(nomina && nomina->isValid());
        QCOMPARE(nomina->values.value(field).toString(), stored);
    } else {
        QCOMPARE(datosField(QStringLiteral("ÑÚ7"), field), stored);
    }
    frmTikora clock;
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    // Last, the employee's own view: the new password signs in after the edit was written too.
    QVERIFY(signsIn(&clock, QStringLiteral("ñú7"), newPassword));
}

// A text the field refuses stays the window's to correct; the password, which the
// dialog stored, stays changed.
void tst_CambioContrasena::refusedEditDoesNotHoldBackThePassword()
{
    frmDatosPersonal *record = showRecord(QStringLiteral("ÑÚ7"));
    QVERIFY(record);
    auto *telefono = control<QLineEdit>(record, QStringLiteral("Text4"));
    // The hyphens keep this from being a number, so the field cannot be stored as typed.
    retype(telefono, QStringLiteral("55-12-34"));

    QPointer<QDialog> dialog = openDialog(record);
    QVERIFY(dialog);
    typeText(control<QLineEdit>(dialog, QStringLiteral("txtNueva")), newPassword);
    typeText(control<QLineEdit>(dialog, QStringLiteral("txtConfirmacion")), newPassword);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    // As long as the dialog exists, its own cmdAceptar could be found in place of the record
    // window's.
    QTRY_VERIFY(!dialog);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QVERIFY(VerifyPassword(newPassword, datosField(QStringLiteral("ÑÚ7"), passwordField)));

    QTest::mouseClick(control<QPushButton>(record, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    // Gives a window that was closing after all the chance to do so, so that the visibility check
    // below means something.
    QCoreApplication::processEvents();
    const auto shown = MessageBox::takeShown();
    QVERIFY(!shown.isEmpty());
    // The last message has to name the field, so the user knows what to correct.
    QVERIFY2(shown.last().text.contains(QStringLiteral("Teléfono Particular")),
             qPrintable(shown.last().text));
    QVERIFY(AdminWindows::datosPersonal() && AdminWindows::datosPersonal()->isVisible());
    // The refused text stays as typed, while the store keeps the earlier number.
    QCOMPARE(telefono->text(), QStringLiteral("55-12-34"));
    // Compared as a number, so the way the value is written out as text does not matter.
    QCOMPARE(datosField(QStringLiteral("ÑÚ7"), QStringLiteral("TeléfonoPart")).toDouble(), 5551234.0);
    QVERIFY(VerifyPassword(newPassword, datosField(QStringLiteral("ÑÚ7"), passwordField)));

    // Corrected, it is written beside the new password.
    retype(telefono, QStringLiteral("5559999"));
    QTest::mouseClick(control<QPushButton>(record, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    // With the field corrected, the same button now saves and closes, so the earlier refusal
    // leaves nothing that blocks the window.
    QTRY_VERIFY(!AdminWindows::datosPersonal());
    QCOMPARE(datosField(QStringLiteral("ÑÚ7"), QStringLiteral("TeléfonoPart")).toDouble(), 5559999.0);
    // Checked once more, because the record has been written again since the password was stored.
    QVERIFY(VerifyPassword(newPassword, datosField(QStringLiteral("ÑÚ7"), passwordField)));
}

TIKORA_TEST_MAIN(tst_CambioContrasena)
#include "tst_cambiocontrasena.moc"
