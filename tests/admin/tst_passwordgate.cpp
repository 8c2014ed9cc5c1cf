/*
 * Drives the main window and the password gate with real key presses and clicks, and checks the
 * outcome through what the gate leaves behind: recorded messages, its failure count, the lookup
 * window and the count of calls that would end the program. Each test starts from a stored hash,
 * emptied records and a new main window, then goes through openGate() and press(). The message and
 * end-call records are shared by the whole process, so a test that presses more than once takes
 * the messages between steps to keep them apart.
 */
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "frmContrasena.h"
#include "frmNumeroControl.h"
#include "mdiAdministrador.h"
#include "platform/AdminPasswordSetting.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// The administrator's main window and the password gate in front of the
// employee records, with the password setting in the test's own settings file.
class tst_PasswordGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the data functions, whose rows use the hashes it computes. init() and
    // cleanup() run around each data row, not just around each test.
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowMenus();
    void salirEndsAtOnce_data();
    void salirEndsAtOnce();

    void rightPasswordOpensLookup_data();
    void rightPasswordOpensLookup();
    void wrongPasswordCountsOneFailure_data();
    void wrongPasswordCountsOneFailure();
    void thirdPressLocksOut_data();
    void thirdPressLocksOut();
    void eachLockOutIsNotedInTheLog();
    void unusableSettingCountsNoFailure_data();
    void unusableSettingCountsNoFailure();
    void machineWidePasswordAloneCounts_data();
    void machineWidePasswordAloneCounts();
    void unreadableMachineWideFileLetsNoneCount();
    void reopeningStartsAfresh();
    void choosingAgainKeepsTheCount();

private:
    // An invalid QVariant removes the setting; a valid one is stored, even if it is an empty
    // string.
    static void setStoredPassword(const QVariant &value);
    // Returns null when no gate appears or it is not exposed in time. Choosing the menu item again
    // while a gate is open gives the same gate.
    frmContrasena *openGate();
    // Replaces the field's text and presses once. Values of how other than "enter" and "escape"
    // mean a click on the button.
    void press(frmContrasena *gate, const QString &typed, const QString &how = QStringLiteral("click"));
    static QLineEdit *field(frmContrasena *gate);

    // Made anew by init() and destroyed by cleanup(), after the other windows are gone.
    std::unique_ptr<mdiAdministrador> m_main;
};

namespace {
// The clear texts are what the tests type; the settings hold their hashes, except in the row that
// stores the clear text on purpose.
const QString password = QStringLiteral("Clave de Prueba 7");
const QString everyonesPassword = QStringLiteral("Clave de todos");
// Empty until initTestCase() has run.
QString s_hash;
QString s_everyonesHash;

// Neither the file nor its folder is made here. A test that wants a machine-wide password creates
// both, and cleanup() removes whatever stands at this path.
QString machineWideFile()
{
    return TestEnvironment::systemConfigDir() + QStringLiteral("/Tikora/Tikora.conf");
}
} // namespace

void tst_PasswordGate::initTestCase()
{
    s_hash = HashPassword(password);
    s_everyonesHash = HashPassword(everyonesPassword);
}

// Changes the user's own setting. The machine-wide file is written directly by the tests that need
// it.
void tst_PasswordGate::setStoredPassword(const QVariant &value)
{
    const auto settings = SuiteSettings::open();
    settings->beginGroup(AdminPasswordSetting::group());
    // QVariant() is invalid and takes the remove branch, while QVariant(QString()) is valid and
    // stores an empty value. The rows "missing" and "empty" depend on this difference.
    if (value.isValid())
        settings->setValue(AdminPasswordSetting::key(), value);
    else
        settings->remove(AdminPasswordSetting::key());
    settings->endGroup();
    // Writes the change out now, so that settings opened later read the new value.
    settings->sync();
}

void tst_PasswordGate::init()
{
    setStoredPassword(s_hash);
    // Taking the messages also empties the record, so leftovers of an earlier test cannot be
    // counted in this one.
    MessageBox::takeShown();
    TestEnvironment::resetEndAtOnceCalls();
    m_main = std::make_unique<mdiAdministrador>();
    m_main->show();
}

void tst_PasswordGate::cleanup()
{
    AdminWindows::discardAll();
    m_main.reset();
    // The path can hold a file or, after the unreadable-file test, a folder. Each call removes one
    // kind and simply fails on the other or on nothing, so both are made without checking.
    QFile::remove(machineWideFile());
    QDir().rmdir(machineWideFile());
}

// Goes through the menu item, as a user would, so the tests also cover the way from the main
// window to the gate.
frmContrasena *tst_PasswordGate::openGate()
{
    auto *item = m_main->findChild<QAction *>(QStringLiteral("mnuAdministrador"));
    item->trigger();
    frmContrasena *gate = AdminWindows::contrasena();
    // The key presses and clicks that follow need a window that is really on screen.
    if (gate && !QTest::qWaitForWindowExposed(gate))
        return nullptr;
    return gate;
}

QLineEdit *tst_PasswordGate::field(frmContrasena *gate)
{
    return gate->findChild<QLineEdit *>(QStringLiteral("txtContraseña"));
}

void tst_PasswordGate::press(frmContrasena *gate, const QString &typed, const QString &how)
{
    QLineEdit *edit = field(gate);
    // Text left from an earlier press would otherwise be joined to the new text.
    edit->clear();
    if (!typed.isEmpty())
        QTest::keyClicks(edit, typed);
    // Both keys go to the field and not to a button, so the test covers how the window itself
    // turns a key into a press.
    if (how == QLatin1String("enter"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        QTest::mouseClick(gate->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
}

void tst_PasswordGate::mainWindowMenus()
{
    QCOMPARE(m_main->objectName(), QStringLiteral("mdiAdministrador"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Cuenta del Administrador..."));

    QStringList menus;
    // Each menu becomes "name=text", so one comparison covers order, object names, texts and the &
    // of the mnemonics, and a mismatch prints the entire list.
    for (QAction *action : m_main->menuBar()->actions())
        menus << action->menu()->objectName() + QLatin1Char('=') + action->text();
    QCOMPARE(menus,
             QStringList({QStringLiteral("mnuArchivo=&Archivo"),
                          QStringLiteral("mnuSolicitudInf=&Solicitud de Información...")}));

    // A separator is written as "-", which keeps its place in the compared order.
    const auto itemsOf = [this](const QString &menu) {
        QStringList items;
        for (QAction *action : m_main->findChild<QMenu *>(menu)->actions())
            items << action->objectName() + QLatin1Char('=')
                    + (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    };
    QCOMPARE(itemsOf(QStringLiteral("mnuArchivo")),
             QStringList({QStringLiteral("mnuAdministrador=A&dministrador"),
                          QStringLiteral("separador=-"), QStringLiteral("mnuSalir=&Salir")}));
    QCOMPARE(itemsOf(QStringLiteral("mnuSolicitudInf")),
             QStringList({QStringLiteral("mnuInternet=por Internet"),
                          QStringLiteral("mnuEmpresa=dentro de la Empresa")}));
    QCOMPARE(m_main->findChild<QAction *>(QStringLiteral("mnuSalir"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+S")));
}

void tst_PasswordGate::salirEndsAtOnce_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("menu item") << false;
    QTest::newRow("Ctrl+S") << true;
}

void tst_PasswordGate::salirEndsAtOnce()
{
    QFETCH(bool, byShortcut);
    // Other windows open make no difference and nothing is asked.
    frmContrasena *gate = openGate();
    QVERIFY(gate);
    if (byShortcut) {
        // The gate opened above may hold the activation, and a window shortcut fires only while
        // its own window is active.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_S, Qt::ControlModifier);
    } else {
        m_main->findChild<QAction *>(QStringLiteral("mnuSalir"))->trigger();
    }
    // The call is counted instead of ending the process, which is why the test can go on and look
    // at the messages.
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 1);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// One failure is the highest count that still lets the right password in; after two, the next
// press locks out whatever is typed.
void tst_PasswordGate::rightPasswordOpensLookup_data()
{
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<QString>("how");
    QTest::newRow("first try, click") << 0 << "click";
    QTest::newRow("first try, Enter") << 0 << "enter";
    QTest::newRow("second try") << 1 << "click";
}

void tst_PasswordGate::rightPasswordOpensLookup()
{
    QFETCH(int, failuresBefore);
    QFETCH(QString, how);
    // QPointer turns null once the gate is deleted, which is how the tests see that it was
    // unloaded and not just hidden.
    QPointer<frmContrasena> gate = openGate();
    QVERIFY(gate);
    QCOMPARE(gate->objectName(), QStringLiteral("frmContraseña"));
    QCOMPARE(gate->windowTitle(), QStringLiteral("Seguridad del Sistema..."));
    for (int i = 0; i < failuresBefore; ++i)
        press(gate, QStringLiteral("otra cosa"));
    // Drops the messages of the failed presses, so the emptiness checked below speaks of the right
    // password alone.
    MessageBox::takeShown();

    press(gate, password, how);

    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(AdminWindows::numeroControl());
    QVERIFY(AdminWindows::numeroControl()->isVisible());
    // Deletion may wait for the event loop, so the check is retried while events run.
    QTRY_VERIFY(!gate); // closed and unloaded
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
}

// The first three rows are near misses: letter case counts and blanks are not trimmed. An empty
// field and Esc count as failures too; Esc does not close the gate.
void tst_PasswordGate::wrongPasswordCountsOneFailure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::newRow("other letter case") << password.toLower() << "click";
    QTest::newRow("leading blank") << QStringLiteral(" ") + password << "click";
    QTest::newRow("trailing blank") << password + QStringLiteral(" ") << "enter";
    QTest::newRow("empty field") << QString() << "click";
    QTest::newRow("Esc is a press") << QStringLiteral("nada") << "escape";
}

void tst_PasswordGate::wrongPasswordCountsOneFailure()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QPointer<frmContrasena> gate = openGate();

    press(gate, typed, how);

    const auto shown = MessageBox::takeShown();
    // Checked before shown[0] is read, since QCOMPARE leaves the test when the sizes differ.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Contraseña invalida"));
    QCOMPARE(shown[0].title, QStringLiteral("Error!"));
    QCOMPARE(shown[0].icon, MessageBox::Icon::Critical);
    QVERIFY(gate);
    QVERIFY(gate->isVisible());
    // QCOMPARE wants the same type on both sides, hence the qint16.
    QCOMPARE(gate->intIntentos(), qint16(1));
    // A failure clears the field for the next try.
    QVERIFY(field(gate)->text().isEmpty());
    QVERIFY(!AdminWindows::numeroControl());
}

// The right password is among the rows because the third press after two failures locks out
// without letting it in. The empty text in the "Esc" row makes the test press Escape instead of
// clicking.
void tst_PasswordGate::thirdPressLocksOut_data()
{
    QTest::addColumn<QString>("third");
    QTest::newRow("right password") << password;
    QTest::newRow("wrong password") << QStringLiteral("x");
    QTest::newRow("Esc") << QString();
}

void tst_PasswordGate::thirdPressLocksOut()
{
    QFETCH(QString, third);
    QPointer<frmContrasena> gate = openGate();
    press(gate, QStringLiteral("uno"));
    press(gate, QStringLiteral("dos"));
    // The first two presses give a message each and end nothing; the third must be the one that
    // does.
    QCOMPARE(MessageBox::takeShown().size(), 2);
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);

    press(gate, third, third.isEmpty() ? QStringLiteral("escape") : QStringLiteral("click"));

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Ha bloqueado el sistema"));
    QCOMPARE(shown[0].title, QStringLiteral("Error!!!"));
    QCOMPARE(shown[0].icon, MessageBox::Icon::Critical);
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 1);
    QVERIFY(!AdminWindows::numeroControl());
}

// The count still starts afresh with each opening, as the program is specified;
// the log is what shows that lock-outs repeat.
void tst_PasswordGate::eachLockOutIsNotedInTheLog()
{
    // The log is a table of the database, so this test needs one; the other tests here run without
    // it.
    DatabaseFixture db;
    for (int round = 1; round <= 2; ++round) {
        QPointer<frmContrasena> gate = openGate();
        QVERIFY(gate);
        for (const char *typed : {"uno", "dos", "tres"})
            press(gate, QString::fromLatin1(typed));
        const auto shown = MessageBox::takeShown();
        // Two "invalid" messages and the lock-out. The end-call count is not reset between rounds,
        // so it equals the round number.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.last().text, QStringLiteral("Ha bloqueado el sistema"));
        QCOMPARE(TestEnvironment::endAtOnceCalls(), round);
        // Without this the next openGate() would find the gate of this round, with its count,
        // instead of a new one.
        AdminWindows::discardAll();
    }
    QStringList actions;
    StoreError error;
    QVERIFY(db.store().forEachRecord(
        Schema::bitacora(),
        [&](const StoredRecord &record) {
            actions << record.values.value(QStringLiteral("Acción")).toString();
            return true;
        },
        &error));
    QCOMPARE(actions,
             (QStringList{QStringLiteral("bloqueo de la contraseña del administrador"),
                          QStringLiteral("bloqueo de la contraseña del administrador")}));
}

void tst_PasswordGate::unusableSettingCountsNoFailure_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("empty") << QVariant(QString());
    // The stored text equals what the test types, so this row would open the lookup if the setting
    // were ever compared as plain text.
    QTest::newRow("password in the clear") << QVariant(password);
    QTest::newRow("other hash form") << QVariant(QStringLiteral("$2y$10$abcdefghijklmnopqrstuv"));
}

// Four presses are one more than the three that lock out, so a press wrongly counted would show in
// the count and end the program.
void tst_PasswordGate::unusableSettingCountsNoFailure()
{
    QFETCH(QVariant, setting);
    setStoredPassword(setting);
    QPointer<frmContrasena> gate = openGate();

    // Any number of presses: each says how to set the password, none is a failure.
    for (int i = 0; i < 4; ++i) {
        press(gate, password);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("no se ha establecido")), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains(QStringLiteral("tikora-db set-admin-password")));
        QCOMPARE(gate->intIntentos(), qint16(0));
    }
    QVERIFY(gate->isVisible());
    QVERIFY(!AdminWindows::numeroControl());
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
}

void tst_PasswordGate::machineWidePasswordAloneCounts_data()
{
    QTest::addColumn<QByteArray>("machineWide");
    QTest::addColumn<bool>("userHasOne");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: the lookup window opens

    // Uses the hash from initTestCase(), so the rows cannot be built before it has run.
    const QByteArray everyones = "[admin]\npassword=\"" + s_everyonesHash.toUtf8() + "\"\n";
    QTest::newRow("machine-wide alone") << everyones << false << everyonesPassword << QString();
    QTest::newRow("machine-wide over the user's") << everyones << true << everyonesPassword << QString();
    QTest::newRow("the user's own is refused")
        << everyones << true << password << QStringLiteral("Contraseña invalida");
    QTest::newRow("machine-wide written by hand without quotes")
        << QByteArray("[admin]\npassword=" + s_everyonesHash.toUtf8() + "\n") << true
        << everyonesPassword << QString();
    // An empty key counts as no machine-wide password, while a value that is present but unusable,
    // as in the next row, blocks the user's own too.
    QTest::newRow("empty machine-wide key leaves the user's")
        << QByteArray("[admin]\npassword=\n") << true << password << QString();
    QTest::newRow("unusable machine-wide value, the user's not used instead")
        << QByteArray("[admin]\npassword=hola\n") << true << password
        << QStringLiteral("set-admin-password --system");
}

// A user's own settings file cannot put another password in place of the one
// set for the whole machine.
void tst_PasswordGate::machineWidePasswordAloneCounts()
{
    QFETCH(QByteArray, machineWide);
    QFETCH(bool, userHasOne);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The folder may not exist yet, and opening the file does not create it.
    QDir().mkpath(QFileInfo(machineWideFile()).absolutePath());
    QFile file(machineWideFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(machineWide), machineWide.size());
    // Closing writes the buffered text out before the gate reads the file.
    file.close();
    setStoredPassword(userHasOne ? QVariant(s_hash) : QVariant());

    QPointer<frmContrasena> gate = openGate();
    QVERIFY(gate);
    press(gate, typed);

    const auto messages = MessageBox::takeShown();
    // An empty expected text stands for success: no message, the lookup open and the gate gone.
    if (shown.isEmpty()) {
        QVERIFY(messages.isEmpty());
        QVERIFY(AdminWindows::numeroControl());
        QTRY_VERIFY(!gate);
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(shown), qPrintable(messages[0].text));
        QVERIFY(!AdminWindows::numeroControl());
    }
}

// A machine-wide file this user may not read could hold the password for every
// user: the user's own then opens nothing, and no failure is counted. (A folder in
// its place cannot be read either, even by root, who runs the tests.)
void tst_PasswordGate::unreadableMachineWideFileLetsNoneCount()
{
    // Makes a folder at the path of the file itself. The user's own hash from init() is in place
    // and the right password is typed, so the refusal comes from this folder alone.
    QVERIFY(QDir().mkpath(machineWideFile()));
    QPointer<frmContrasena> gate = openGate();
    QVERIFY(gate);
    press(gate, password);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QStringLiteral("No se puede leer")), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(machineWideFile()), qPrintable(shown[0].text));
    QVERIFY(shown[0].text.contains(QStringLiteral("grupo tikora")));
    QCOMPARE(gate->intIntentos(), qint16(0));
    QVERIFY(!AdminWindows::numeroControl());
}

void tst_PasswordGate::reopeningStartsAfresh()
{
    QPointer<frmContrasena> gate = openGate();
    press(gate, QStringLiteral("uno"));
    press(gate, QStringLiteral("dos"));
    gate->close();
    // Waits for the old gate to go, so that openGate() below builds a new one.
    QTRY_VERIFY(!gate);
    MessageBox::takeShown();

    gate = openGate();
    QCOMPARE(gate->intIntentos(), qint16(0));
    // This would be the third press if the count had outlived the first gate; the plain "invalid"
    // message shows that it is the first.
    press(gate, QStringLiteral("tres"));
    QCOMPARE(MessageBox::takeShown().at(0).text, QStringLiteral("Contraseña invalida"));
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);

    // Even right after a success the gate asks again.
    press(gate, password);
    QTRY_VERIFY(!gate);
    gate = openGate();
    QCOMPARE(gate->intIntentos(), qint16(0));
    QVERIFY(field(gate)->text().isEmpty());
}

void tst_PasswordGate::choosingAgainKeepsTheCount()
{
    QPointer<frmContrasena> gate = openGate();
    press(gate, QStringLiteral("uno"));
    // The menu item brings back the open gate, so choosing it again is no way to get the count
    // back to zero.
    QCOMPARE(openGate(), gate.data());
    QCOMPARE(gate->intIntentos(), qint16(1));
}

// The moc include has to follow, because the Q_OBJECT class is defined in this source file.
TIKORA_TEST_MAIN(tst_PasswordGate)
#include "tst_passwordgate.moc"
