/*
 * Drives the kiosk window through its widgets while the test reads and writes at the master end of
 * a pseudo-terminal. init() stores the slave path as serial/COM1 before a window exists, since the
 * window opens the port it finds there; a test that needs another path changes the setting before
 * it creates the window. Text sent from the field arrives at m_pty, and bytes written to m_pty
 * come out in the label.
 */
#include "DeviceLink.h"
#include "LineFloods.h"
#include "PseudoTerminal.h"
#include "TestEnvironment.h"
#include "comm/SerialLine.h"
#include "frmPortix.h"
#include "platform/SuiteSettings.h"
#include "text/Windows1252.h"
#include "ui/ElidedLabelText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// QTest::keyClicks takes ASCII only; accented letters come as key text.
void typeText(QWidget *widget, const QString &text)
{
    // The field takes its input from the text of the key event, so the key code can stay unknown.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

// The kiosk over a pseudo-terminal: the test is the desk at the master end.
class TestPortix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs these two around every test and every data row, so each one gets a fresh terminal
    // and no window yet.
    void init();
    void cleanup();

    void startsWithPromptAndFocusOnTheButton();
    void consultarAtOnceSendsThePrompt();
    void typedNameGoesOutOneCharacterPerWrite_data();
    void typedNameGoesOutOneCharacterPerWrite();
    void enteringTheFieldEmptiesItEveryTime_data();
    void enteringTheFieldEmptiesItEveryTime();
    void emptyNameSendsNothing();
    void answerIsShownAndReplacedByTheNext();
    void answerArrivingInPiecesIsShownWhole();
    void sendingBlanksTheLabelOnceDrained();
    void portThatCannotBeOpenedIsShown();
    void portGoingAwayIsShownUntilItComesBack();
    void floodKeepsTheWindowsSize_data();
    void floodKeepsTheWindowsSize();

private:
    void openWindow();
    // The widgets are looked up by object name on each call because the window is made anew for
    // every test. The helpers need m_window to be set.
    QLineEdit *field() const
    {
        return m_window->findChild<QLineEdit *>(QStringLiteral("txtDisplay"));
    }
    QPushButton *button() const
    {
        return m_window->findChild<QPushButton *>(QStringLiteral("cmdTransmite"));
    }
    QLabel *label() const { return m_window->findChild<QLabel *>(QStringLiteral("lblRecibe")); }

    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<Portix::frmPortix> m_window;
};

void TestPortix::init()
{
    m_pty = std::make_unique<PseudoTerminal>();
    QVERIFY(m_pty->isOpen());
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), m_pty->slavePath());
}

void TestPortix::cleanup()
{
    // The window goes first, so that it closes its port while the terminal still exists. The other
    // way round it would see its device vanish, which is the case
    // portGoingAwayIsShownUntilItComesBack() brings about on purpose.
    m_window.reset();
    m_pty.reset();
}

void TestPortix::openWindow()
{
    m_window = std::make_unique<Portix::frmPortix>();
    m_window->show();
    // Key presses and focus checks depend on the window being active, so the tests wait for that
    // here.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY2(m_window->comm1()->isOpen(), qPrintable(m_window->comm1()->statusText()));
}

void TestPortix::startsWithPromptAndFocusOnTheButton()
{
    openWindow();
    QCOMPARE(m_window->objectName(), QStringLiteral("frmPortix"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("¿Olvidaste tu número de control?"));
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
    QCOMPARE(field()->text(), QStringLiteral("Teclee aqui"));
    QCOMPARE(button()->text(), QStringLiteral("&Consultar"));
    QCOMPARE(QApplication::focusWidget(), button());
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblMsgTx"))->text(),
             QStringLiteral("Teclea tu nombre completo"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblMsgRx"))->text(),
             QStringLiteral("Su número de control dentro de la empresa es:"));
    // Text from the line is shown as it is, never as markup.
    QCOMPARE(label()->textFormat(), Qt::PlainText);
}

void TestPortix::consultarAtOnceSendsThePrompt()
{
    openWindow();
    QSignalSpy writes(m_window->comm1(), &SerialLine::written);
    QTest::keyClick(button(), Qt::Key_Return);
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("Teclee aqui"));
    // The prompt "Teclee aqui" has eleven characters, each written on its own. It is still in the
    // field because the focus has not been there.
    QCOMPARE(writes.count(), 11);
}

void TestPortix::typedNameGoesOutOneCharacterPerWrite_data()
{
    QTest::addColumn<bool>("withEnter");
    QTest::newRow("Enter in the field") << true;
    QTest::newRow("click on the button") << false;
}

void TestPortix::typedNameGoesOutOneCharacterPerWrite()
{
    QFETCH(bool, withEnter);
    openWindow();
    QTest::mouseClick(field(), Qt::LeftButton);
    QCOMPARE(field()->text(), QString());
    const QString name = QStringLiteral("José Núñez");
    typeText(field(), name);

    // Created after the typing, so that it counts only what Enter or the button sends.
    QSignalSpy writes(m_window->comm1(), &SerialLine::written);
    if (withEnter)
        QTest::keyClick(field(), Qt::Key_Return);
    else
        QTest::mouseClick(button(), Qt::LeftButton);

    const QByteArray expected("Jos\xE9 N\xFA\xF1"
                              "ez");
    // Ten characters make ten bytes and ten writes, since each accented letter is a single byte in
    // windows-1252. The loop then checks that each write carried exactly the byte due at its
    // place.
    QCOMPARE(writes.count(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(writes.at(i).at(0).toByteArray(), expected.mid(i, 1));
    QCOMPARE(m_pty->readUntilQuiet(), expected); // and no terminator
    QCOMPARE(field()->text(), name);
    // After Enter the focus must stay in the field, and the name must still be there, although
    // entering the field empties it.
    if (withEnter)
        QCOMPARE(QApplication::focusWidget(), field());
}

void TestPortix::enteringTheFieldEmptiesItEveryTime_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("click") << 0;
    QTest::newRow("Tab") << 1;
    QTest::newRow("Shift+Tab") << 2;
}

void TestPortix::enteringTheFieldEmptiesItEveryTime()
{
    QFETCH(int, how);
    openWindow();
    // Moves the focus to the button first, so that each call really enters the field anew. Tab and
    // Shift+Tab must both lead from the button to the field.
    const auto enter = [&] {
        button()->setFocus(Qt::OtherFocusReason);
        if (how == 0)
            QTest::mouseClick(field(), Qt::LeftButton);
        else
            QTest::keyClick(button(), Qt::Key_Tab, how == 2 ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), field());
    };
    // The first entry has to remove the prompt, the second one the name typed in between.
    enter();
    QCOMPARE(field()->text(), QString());
    QTest::keyClicks(field(), QStringLiteral("Ana Ruiz"));
    enter();
    QCOMPARE(field()->text(), QString());
}

void TestPortix::emptyNameSendsNothing()
{
    openWindow();
    QTest::mouseClick(field(), Qt::LeftButton);
    QSignalSpy writes(m_window->comm1(), &SerialLine::written);
    QSignalSpy received(m_window->comm1(), &SerialLine::received);
    QTest::keyClick(field(), Qt::Key_Return);
    // That nothing happens cannot be waited for by a condition, so the test gives a wrong write a
    // fixed time to show up.
    QTest::qWait(200);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    // No drained notification either: the label keeps what it showed.
    QCOMPARE(received.count(), 0);
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
}

void TestPortix::answerIsShownAndReplacedByTheNext()
{
    openWindow();
    // The answers carry no terminator. Waiting for the label after each one keeps the next from
    // arriving as part of it.
    QVERIFY(m_pty->write("A-0042"));
    QTRY_COMPARE(label()->text(), QStringLiteral("A-0042"));
    QVERIFY(m_pty->write("\xD1"
                         "001"));
    QTRY_COMPARE(label()->text(), QStringLiteral("Ñ001"));
    // Markup on the line is text like any other.
    QVERIFY(m_pty->write("<b>7</b>"));
    QTRY_COMPARE(label()->text(), QStringLiteral("<b>7</b>"));
}

void TestPortix::answerArrivingInPiecesIsShownWhole()
{
    openWindow();
    // The pieces may reach the window in several reads; the check passes once the label holds all
    // of them together.
    QVERIFY(m_pty->writePaced("EMP-2026-000123"));
    QTRY_COMPARE(label()->text(), QStringLiteral("EMP-2026-000123"));
}

void TestPortix::sendingBlanksTheLabelOnceDrained()
{
    openWindow();
    QVERIFY(m_pty->write("A1"));
    QTRY_COMPARE(label()->text(), QStringLiteral("A1"));
    QTest::mouseClick(field(), Qt::LeftButton);
    QTest::keyClicks(field(), QStringLiteral("Ana"));
    QTest::keyClick(field(), Qt::Key_Return);
    // The label goes blank when the transmit buffer has drained. By then the bytes are at the
    // master end, so the next line can read them without waiting.
    QTRY_COMPARE(label()->text(), QString());
    QCOMPARE(m_pty->readAvailable(), QByteArray("Ana"));
    QVERIFY(m_pty->write("B2"));
    QTRY_COMPARE(label()->text(), QStringLiteral("B2"));
}

void TestPortix::portThatCannotBeOpenedIsShown()
{
    // Replaces the path that init() stored, before the window is created. openWindow() is of no
    // use here because it demands an open port.
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), QStringLiteral("/dev/tikora-absent"));
    m_window = std::make_unique<Portix::frmPortix>();
    m_window->show();
    QCOMPARE(label()->text(),
             QStringLiteral("No se puede abrir el puerto serie /dev/tikora-absent: el dispositivo no existe"));
    QVERIFY(!button()->isEnabled());
    // The name field is still there to be used.
    QTest::keyClicks(field(), QStringLiteral("x"));
    // Only the end of the text is checked, so it does not matter whether the prompt was still in
    // front of it.
    QVERIFY(field()->text().endsWith(QLatin1Char('x')));
}

void TestPortix::portGoingAwayIsShownUntilItComesBack()
{
    // The setting names the link and not the terminal, so that a second terminal can later appear
    // under the same path.
    DeviceLink device;
    QVERIFY(device.pointAt(m_pty->slavePath()));
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), device.path());
    openWindow();
    device.unplug();
    m_pty.reset();
    // Only the start of the message is compared, up to the path; what may follow is left open.
    QTRY_VERIFY(label()->text().startsWith(
        QStringLiteral("Se perdió la conexión con el puerto serie %1").arg(device.path())));
    QVERIFY(!button()->isEnabled());
    QVERIFY(!m_window->comm1()->isOpen());

    // Plugged in again: the kiosk needs no restart.
    m_pty = std::make_unique<PseudoTerminal>();
    QVERIFY(device.pointAt(m_pty->slavePath()));
    // The port is tried again at intervals, so the limit is three of them rather than a fixed
    // time: the window may have just missed an attempt when the device returned.
    QTRY_VERIFY_WITH_TIMEOUT(button()->isEnabled(), int(3 * SerialLine::retryInterval.count()));
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
    // Fills the field without moving the focus into it, which would empty it.
    field()->setText(QStringLiteral("Ana"));
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("Ana"));
}

void TestPortix::floodKeepsTheWindowsSize_data()
{
    QTest::addColumn<QByteArray>("flood");
    for (const auto &[name, flood] : lineFloods())
        QTest::newRow(name) << flood;
}

// Whatever comes down the line, the kiosk stays the size it was, shows what fits,
// and keeps the text at hand in the label's tooltip.
void TestPortix::floodKeepsTheWindowsSize()
{
    QFETCH(QByteArray, flood);
    openWindow();
    // Taken before the flood, as the measure for the checks after it and after the short answer at
    // the end.
    const QSize size = m_window->size();

    const QString before = label()->text();
    QVERIFY(m_pty->writeFlood(flood));
    QTRY_VERIFY_WITH_TIMEOUT(label()->text() != before, 20000);
    QTest::qWait(200); // the end of the message, and any relayout it would cause
    QCOMPARE(m_window->size(), size);
    // The minimum size matters as well as the present one: a label asking for room for its full
    // text would raise it and push the window wider at the next layout.
    QVERIFY(m_window->minimumSizeHint().width() <= size.width());
    QVERIFY(label()->geometry().right() < size.width());
    QVERIFY2(label()->text().endsWith(QChar(0x2026)), qPrintable(label()->text().right(20)));
    // Forty bytes decode to forty characters, enough to show that the tooltip begins where the
    // flood began. Its length is bounded too, so a long flood is not kept whole.
    const QString first = Windows1252::toText(flood.left(40));
    QVERIFY(label()->toolTip().startsWith(first));
    QVERIFY(label()->toolTip().size() <= ElidedLabelText::keptLength + 1);

    // The next answer reads as before, whole, with nothing left of the flood.
    QVERIFY(m_pty->write("A-0042"));
    // A text that fits is shown without an ellipsis and leaves the tooltip empty.
    QTRY_COMPARE(label()->text(), QStringLiteral("A-0042"));
    QCOMPARE(label()->toolTip(), QString());
    QCOMPARE(m_window->size(), size);
}

TIKORA_TEST_MAIN(TestPortix)
#include "tst_portix.moc"
