/*
 * Plays names down an emulated serial line and checks how the desk window shows them, finds the
 * employee, sends the number back, and copes with a lost port, a missing database or a full disk.
 * init() fills the employee table and points the setting serial/COM1 at the slave end of a new
 * terminal; this has to happen before openDesk() creates the window. sendName() then writes at the
 * master end, and the tests wait for the label or the field to change, since the bytes arrive
 * through the event loop. cleanup() takes the desk down before the terminal and the database, and
 * it fails a test that leaves a message box untaken.
 */
#include "DatabaseFixture.h"
#include "DeviceLink.h"
#include "EffectiveUser.h"
#include "LineFloods.h"
#include "PseudoTerminal.h"
#include "TestBackend.h"
#include "TestEnvironment.h"
#include "TestMount.h"
#include "comm/SerialLine.h"
#include "employees/EmployeeDismissal.h"
#include "frmPortix.h"
#include "mdiAdministrador.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/Windows1252.h"
#include "ui/ElidedLabelText.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The serial lookup desk over a pseudo-terminal: the test is the kiosk at the
// master end, the database a real file.
class TestFrmPortixDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnTheFirstRecordWithNothingReceived();
    void receivedNameIsShownAndFound_data();
    void receivedNameIsShownAndFound();
    void nameNobodyHasKeepsTheField();
    void nameNobodyHasIsNotedUnderTheNumber();
    void transmitSendsTheNumberInOneWriteAndTheLabelGoesBlank_data();
    void transmitSendsTheNumberInOneWriteAndTheLabelGoesBlank();
    void secondNameReplacesTheFirst();
    void dismissedEmployeeIsANameNobodyHas();
    void operatorEditIsSentAndKeptInTheRecord();
    void operatorEditOnAFullDiskIsSaidNotStored();
    void nulBytesArriveWithTheName();
    void portThatCannotBeOpenedIsShown();
    void portGoingAwayIsShownUntilItComesBack();
    void missingDatabaseStillShowsWhatArrives();
    void menuOpensTheDeskOnceAndClosingFreesThePort();
    void floodKeepsTheWindowsSize_data();
    void floodKeepsTheWindowsSize();

private:
    void openDesk();
    void sendName(const QByteArray &bytes);
    QString numeroControlOf(const QString &numCon);
    QLabel *label() const { return m_desk->findChild<QLabel *>(QStringLiteral("lblRecibe")); }
    QLabel *note() const { return m_desk->findChild<QLabel *>(QStringLiteral("lblAviso")); }
    // The note whole, also where the label shows only its beginning.
    QString noteText() const
    {
        // The tooltip holds the full note when the label has to shorten it, and is empty when the
        // label shows it all.
        return note()->toolTip().isEmpty() ? note()->text() : note()->toolTip();
    }
    QLineEdit *field() const
    {
        return m_desk->findChild<QLineEdit *>(QStringLiteral("txtDisplay"));
    }
    QPushButton *button() const
    {
        return m_desk->findChild<QPushButton *>(QStringLiteral("cmdTransmite"));
    }

    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<PseudoTerminal> m_pty;
    // A QPointer becomes null when the window is destroyed. Closing the desk destroys it, so tests
    // wait for isNull(), and cleanup() can delete whatever is left without freeing it twice.
    QPointer<frmPortix> m_desk;
};

namespace {
const QString numeroControl = QStringLiteral("NúmeroControl");
// Forty characters long, all of them plain ASCII, so toLatin1() gives exactly one byte for each.
const QString longName = QStringLiteral("Maria de los Angeles Gutierrez Fernandez");
} // namespace

void TestFrmPortixDesk::init()
{
    MessageBox::takeShown();
    m_db = std::make_unique<DatabaseFixture>();
    // The same number goes in as the employee's key and as NúmeroControl. The desk shows and edits
    // the second, so after an edit the record can still be found by the first.
    const auto add = [this](const QString &number, const QString &name) {
        m_db->addEmployee(number, name, QString(), {{numeroControl, number}});
    };
    // Added first, so this is the record the desk opens on, although "A-001" would come before it
    // in sorted order. Seeing "P-000" in a test means that no lookup has succeeded yet.
    add(QStringLiteral("P-000"), QStringLiteral("Primero de la Tabla"));
    add(QStringLiteral("A-001"), QStringLiteral("José Pérez"));
    add(QStringLiteral("B-002"), QStringLiteral("Ana Ruiz"));
    add(QStringLiteral("C-003"), QStringLiteral("O'Brien \"El Toro\""));
    add(QStringLiteral("D-004"), longName);
    add(QStringLiteral("E-005"), QStringLiteral("Ana Ruiz")); // never found: the first one is
    m_pty = std::make_unique<PseudoTerminal>();
    QVERIFY(m_pty->isOpen());
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), m_pty->slavePath());
}

void TestFrmPortixDesk::cleanup()
{
    // The desk goes first, while the line and the database it uses still exist. Deleting a null
    // pointer does nothing, so this also suits tests that have closed the desk themselves.
    delete m_desk.data();
    m_pty.reset();
    m_db.reset();
    // A message nobody took fails the test here. Tests that expect one therefore have to call
    // takeShown() themselves.
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestFrmPortixDesk::openDesk()
{
    m_desk = new frmPortix;
    m_desk->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_desk.data()));
    // Tests that use openDesk() need a working port, so a failure is reported here with the reason
    // the line itself gives.
    QVERIFY2(m_desk->comm1()->isOpen(), qPrintable(m_desk->comm1()->statusText()));
}

// As the kiosk sends it: back to back at line speed, and here with a pause
// inside the name as well, so that it surely arrives in several reads.
void TestFrmPortixDesk::sendName(const QByteArray &bytes)
{
    // "Ana Ruiz" is sent as "Ana " and "Ruiz" with 15 ms between them. The pause has to stay
    // shorter than the silence that the line takes as the end of a name, or the desk would look up
    // two halves.
    const qsizetype half = bytes.size() / 2;
    QVERIFY(m_pty->writePaced(bytes.left(half)));
    QTest::qWait(15);
    QVERIFY(m_pty->writePaced(bytes.mid(half)));
}

// Reads the number from the store by the employee's key, which editing the number in the desk does
// not change. A missing record gives an empty string.
QString TestFrmPortixDesk::numeroControlOf(const QString &numCon)
{
    StoreError error;
    const auto record = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record ? record->values.value(numeroControl).toString() : QString();
}

void TestFrmPortixDesk::opensOnTheFirstRecordWithNothingReceived()
{
    openDesk();
    QCOMPARE(m_desk->objectName(), QStringLiteral("frmPortix"));
    QCOMPARE(m_desk->windowTitle(), QStringLiteral("Comunicación Serial"));
    QCOMPARE(m_desk->findChild<QLabel *>(QStringLiteral("lblMsgRx"))->text(),
             QStringLiteral("Nombre de quien se solicita el numero de control:"));
    QCOMPARE(m_desk->findChild<QLabel *>(QStringLiteral("lblMsgTx"))->text(),
             QStringLiteral("Número de control del Empleado:"));
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
    // With plain text, received characters such as "<" are displayed as they are; by default a
    // QLabel may take them for rich text.
    QCOMPARE(label()->textFormat(), Qt::PlainText);
    QCOMPARE(button()->text(), QStringLiteral("&Transmitir"));
    QCOMPARE(field()->text(), QStringLiteral("P-000"));

    QSignalSpy writes(m_desk->comm1(), &SerialLine::written);
    QTest::mouseClick(button(), Qt::LeftButton);
    // Counted right after the click without waiting, so the write has to be done while the click
    // is handled.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("P-000"));
}

// Where the expected number is "P-000", the name must not be found and the field stays on the
// record the desk opened with.
void TestFrmPortixDesk::receivedNameIsShownAndFound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("number");

    QTest::newRow("exact name") << QByteArray("Ana Ruiz") << QStringLiteral("Ana Ruiz")
                                << QStringLiteral("B-002");
    QTest::newRow("other letter case")
        << QByteArray("aNA rUIZ") << QStringLiteral("aNA rUIZ") << QStringLiteral("B-002");
    // The byte C9 is É in Windows-1252, and the search ignores case for accented letters too, so
    // "JOSÉ PÉREZ" finds "José Pérez". In such literals a hex escape runs on over further hex
    // digits; here a blank and an R end it.
    QTest::newRow("accents as single Windows-1252 bytes")
        << QByteArray("JOS\xC9 P\xC9REZ") << QStringLiteral("JOSÉ PÉREZ") << QStringLiteral("A-001");
    QTest::newRow("quotes and apostrophes taken literally")
        << QByteArray("O'Brien \"El Toro\"") << QStringLiteral("O'Brien \"El Toro\"")
        << QStringLiteral("C-003");
    QTest::newRow("forty characters, longer on the line than a millisecond")
        << longName.toLatin1() << longName << QStringLiteral("D-004");
    QTest::newRow("nothing trimmed: a trailing blank is another name")
        << QByteArray("Ana Ruiz ") << QStringLiteral("Ana Ruiz ") << QStringLiteral("P-000");
    QTest::newRow("a wildcard matches only itself")
        << QByteArray("Ana%") << QStringLiteral("Ana%") << QStringLiteral("P-000");
}

void TestFrmPortixDesk::receivedNameIsShownAndFound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, number);
    openDesk();
    QSignalSpy messages(m_desk->comm1(), &SerialLine::received);
    sendName(bytes);
    // The count of received signals shows that the pieces were joined into one name before the
    // lookup.
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(label()->text(), shown);
    QCOMPARE(field()->text(), number);
    // Gives a second message time to turn up, in case the end of the name was taken too early.
    QTest::qWait(100);
    QCOMPARE(messages.count(), 1); // one name, one lookup
}

void TestFrmPortixDesk::nameNobodyHasKeepsTheField()
{
    openDesk();
    sendName("Ana Ruiz");
    // Waits for the first name to be handled, so that the second one is not joined to it as a
    // single name.
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    sendName("Nadie Conocido");
    QTRY_COMPARE(label()->text(), QStringLiteral("Nadie Conocido"));
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
}

// The field keeps the earlier employee's number, and the window says whose it is,
// so that the operator does not send it to someone else without knowing.
void TestFrmPortixDesk::nameNobodyHasIsNotedUnderTheNumber()
{
    openDesk();
    // The note appears and disappears during the test, and the window must not grow or shrink with
    // it.
    const QSize size = m_desk->size();
    QVERIFY(noteText().isEmpty());
    const QString notFound = QStringLiteral("Ningún empleado se llama así.");

    // Before any lookup, the number is the one the window opened on.
    sendName("Nadie Conocido");
    QTRY_COMPARE(label()->text(), QStringLiteral("Nadie Conocido"));
    QVERIFY2(noteText().startsWith(notFound), qPrintable(noteText()));
    // Without an earlier lookup the note has to name the first record of the table, because the
    // number in the field is that employee's.
    QVERIFY2(noteText().contains(QStringLiteral("«Primero de la Tabla», el que la ventana mostró al abrirse")),
             qPrintable(noteText()));
    QCOMPARE(field()->text(), QStringLiteral("P-000"));

    sendName("Ana Ruiz");
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    // A name that is found makes the number match the name again, so the note has to go.
    QCOMPARE(noteText(), QString());

    sendName("Ana Ruiz "); // another name: nothing is trimmed
    QTRY_COMPARE(label()->text(), QStringLiteral("Ana Ruiz "));
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
    QVERIFY2(noteText().startsWith(notFound), qPrintable(noteText()));
    QVERIFY2(noteText().contains(QStringLiteral("«Ana Ruiz», de la consulta anterior")),
             qPrintable(noteText()));
    QVERIFY(note()->isVisible());

    // A long name nobody has leaves the window as it was, the note included.
    sendName(QByteArray(300, 'x'));
    // Three hundred characters do not fit in the label, so just the beginning is compared.
    QTRY_VERIFY(label()->text().startsWith(QStringLiteral("xxx")));
    QVERIFY(noteText().startsWith(notFound));
    QTest::qWait(50);
    QCOMPARE(m_desk->size(), size);

    // Sent all the same: the line goes quiet, and there is nothing to note.
    QTest::mouseClick(button(), Qt::LeftButton);
    // An unmatched name does not block sending: the number of the last employee found still goes
    // out.
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("B-002"));
    QTRY_COMPARE(label()->text(), QString());
    QCOMPARE(noteText(), QString());
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
}

// Dismissed and reinstated while the desk is open, as the record window does it.
void TestFrmPortixDesk::dismissedEmployeeIsANameNobodyHas()
{
    openDesk();
    sendName("Ana Ruiz");
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    // The change is made directly in the store while the desk is open, so the desk has to look at
    // the current table for each name. The number is given in lower case and must still match
    // A-001.
    QCOMPARE(EmployeeDismissal::dismiss(&m_db->store(), QStringLiteral("a-001"), QDate(2026, 12, 1)).outcome,
             EmployeeDismissal::Outcome::Changed);
    sendName("Jos\xe9 P\xe9rez");
    QTRY_COMPARE(label()->text(), QStringLiteral("José Pérez"));
    // The expected field text is the same as before the name arrived, so a wrong change could come
    // late and be missed without this wait.
    QTest::qWait(100);
    QCOMPARE(field()->text(), QStringLiteral("B-002"));

    QCOMPARE(EmployeeDismissal::reinstate(&m_db->store(), QStringLiteral("A-001")).outcome,
             EmployeeDismissal::Outcome::Changed);
    sendName("Jos\xe9 P\xe9rez");
    QTRY_COMPARE(field()->text(), QStringLiteral("A-001"));
}

void TestFrmPortixDesk::transmitSendsTheNumberInOneWriteAndTheLabelGoesBlank_data()
{
    QTest::addColumn<bool>("withEnter");
    QTest::newRow("button") << false;
    QTest::newRow("Enter in the field") << true;
}

void TestFrmPortixDesk::transmitSendsTheNumberInOneWriteAndTheLabelGoesBlank()
{
    QFETCH(bool, withEnter);
    openDesk();
    sendName("Ana Ruiz");
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    QCOMPARE(label()->text(), QStringLiteral("Ana Ruiz"));

    QSignalSpy writes(m_desk->comm1(), &SerialLine::written);
    if (withEnter)
        QTest::keyClick(field(), Qt::Key_Return);
    else
        QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(writes.count(), 1);
    // The outer first() is the first signal emitted, the inner one its first argument, the bytes
    // written.
    QCOMPARE(writes.first().first().toByteArray(), QByteArray("B-002"));
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("B-002")); // nothing else, no terminator

    // The drained transmit buffer is handled as the empty text.
    QTRY_COMPARE(label()->text(), QString());
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
}

void TestFrmPortixDesk::secondNameReplacesTheFirst()
{
    openDesk();
    sendName("Ana Ruiz");
    QTRY_COMPARE(label()->text(), QStringLiteral("Ana Ruiz"));
    sendName("JOS\xC9 P\xC9REZ");
    // The label must hold the second name alone, not both names one after the other.
    QTRY_COMPARE(label()->text(), QStringLiteral("JOSÉ PÉREZ"));
    QCOMPARE(field()->text(), QStringLiteral("A-001"));
}

void TestFrmPortixDesk::operatorEditIsSentAndKeptInTheRecord()
{
    openDesk();
    sendName("Ana Ruiz");
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    // Selecting the text makes the typed number replace "B-002" instead of being added to it.
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("B-999"));
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_pty->readUntilQuiet(), QByteArray("B-999"));
    // Being an edit of the bound field, it reaches the record before the next find.
    sendName("O'Brien \"El Toro\"");
    QTRY_COMPARE(field()->text(), QStringLiteral("C-003"));
    // The record is read under its key "B-002", which stayed the same while the number shown in
    // the desk became "B-999".
    QCOMPARE(numeroControlOf(QStringLiteral("B-002")), QStringLiteral("B-999"));
    // And an edit pending when the desk is closed is kept as well.
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("C-333"));
    m_desk->close();
    QTRY_VERIFY(m_desk.isNull());
    QCOMPARE(numeroControlOf(QStringLiteral("C-003")), QStringLiteral("C-333"));
}

// The operator's edit cannot be written back on a full disk: the desk says what
// was not stored and what to do, in Spanish before SQLite's words.
void TestFrmPortixDesk::operatorEditOnAFullDiskIsSaidNotStored()
{
    if (!EffectiveUser::available())
        QSKIP("mounting a small disk needs root");
    if (TestBackend::isPostgres())
        QSKIP("the disk is the SQLite file's");
    // The database is released before a file system is mounted over its directory, and the new
    // fixture below then creates its files on the small disk.
    m_db.reset();
    TestMount mount(QFileInfo(EmployeeDatabase::path()).absolutePath(), "1m");
    if (!mount.mounted())
        QSKIP("this machine lets no test mount a file system");
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("B-002"), QStringLiteral("Ana Ruiz"), QString(),
                      {{numeroControl, QStringLiteral("B-002")}});
    openDesk();
    sendName("Ana Ruiz");
    QTRY_COMPARE(field()->text(), QStringLiteral("B-002"));
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("B-999"));
    // The disk is filled after the edit is typed and before the desk is closed, because closing is
    // what tries to write the edit.
    QVERIFY(mount.fill());

    m_desk->close();
    QTRY_VERIFY(m_desk.isNull());
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    const QString text = shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se guardó el número de control cambiado en la ventana: ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("el disco donde está %1 está lleno").arg(EmployeeDatabase::path())),
             qPrintable(text));
    // The text in parentheses at the end is SQLite's own. Either wording is accepted, since a full
    // disk can surface as one or the other.
    QVERIFY2(text.contains(QRegularExpression(
                 QStringLiteral("\\((database or disk is full|disk I/O error)\\)$"))),
             qPrintable(text));
    // Makes room on the disk again before the record is read back. The old number must still be
    // there, so the failed write left the record as it was.
    mount.empty();
    QCOMPARE(numeroControlOf(QStringLiteral("B-002")), QStringLiteral("B-002"));
    // The mount is a local object and goes away when the function returns, so the database on it
    // has to be closed first.
    m_db.reset();
}

void TestFrmPortixDesk::nulBytesArriveWithTheName()
{
    openDesk();
    // The length is given explicitly because a byte array built from a plain C string would stop
    // at the zero byte after "Ana". All eight characters must arrive, and a name with a zero
    // inside matches nobody.
    QVERIFY(m_pty->write(QByteArray("Ana\0Ruiz", 8)));
    QTRY_COMPARE(label()->text().size(), 8);
    QCOMPARE(label()->text(), QString(QStringLiteral("Ana") + QChar(0) + QStringLiteral("Ruiz")));
    QCOMPARE(field()->text(), QStringLiteral("P-000"));
}

void TestFrmPortixDesk::portThatCannotBeOpenedIsShown()
{
    // Replaces the path that init() stored. The desk is created by hand here because openDesk()
    // would fail on a port that is not open.
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), QStringLiteral("/dev/tikora-absent"));
    m_desk = new frmPortix;
    m_desk->show();
    QCOMPARE(label()->text(),
             QStringLiteral("No se puede abrir el puerto serie /dev/tikora-absent: el dispositivo no existe"));
    QVERIFY(!button()->isEnabled());
    QCOMPARE(field()->text(), QStringLiteral("P-000"));
}

void TestFrmPortixDesk::portGoingAwayIsShownUntilItComesBack()
{
    DeviceLink device;
    // The desk is given the path of the link and not that of the terminal, so a different terminal
    // can later appear under the same name, like a device plugged in again.
    QVERIFY(device.pointAt(m_pty->slavePath()));
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), device.path());
    openDesk();
    device.unplug();
    m_pty.reset();
    QTRY_VERIFY(label()->text().startsWith(
        QStringLiteral("Se perdió la conexión con el puerto serie %1").arg(device.path())));
    QVERIFY(!button()->isEnabled());
    QVERIFY(!m_desk->comm1()->isOpen());

    // Plugged in again, the desk serves without being opened anew.
    m_pty = std::make_unique<PseudoTerminal>();
    QVERIFY(device.pointAt(m_pty->slavePath()));
    // The line tries to reopen the port at an interval, so the wait covers three of them.
    QTRY_VERIFY_WITH_TIMEOUT(button()->isEnabled(), int(3 * SerialLine::retryInterval.count()));
    // After the reconnection the label returns to its opening text, and the message about the lost
    // port is gone.
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
    sendName(QByteArrayLiteral("Ana Ruiz"));
    QTRY_COMPARE(label()->text(), QStringLiteral("Ana Ruiz"));
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
}

void TestFrmPortixDesk::missingDatabaseStillShowsWhatArrives()
{
    m_db.reset();
    DatabaseFixture::removeFiles();
    openDesk();
    const auto shown = MessageBox::takeShown();
    // The missing database is reported when the desk opens, and the message is taken here so that
    // the count at the end covers just what came later.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    sendName("Ana Ruiz");
    QTRY_COMPARE(label()->text(), QStringLiteral("Ana Ruiz"));
    // There is no first record to open on and nothing to find, so the field stays empty, while the
    // name is still shown.
    QCOMPARE(field()->text(), QString());
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestFrmPortixDesk::menuOpensTheDeskOnceAndClosingFreesThePort()
{
    // Collects the open desks from the top-level windows, so that a second window opened by the
    // menu would be noticed.
    const auto desks = [] {
        QList<frmPortix *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *desk = qobject_cast<frmPortix *>(w))
                found << desk;
        }
        return found;
    };
    mdiAdministrador main;
    main.show();
    auto *menuItem = main.findChild<QAction *>(QStringLiteral("mnuEmpresa"));
    QVERIFY(menuItem);
    menuItem->trigger();
    QCOMPARE(desks().size(), 1);
    m_desk = desks().first();
    SerialLine *line = m_desk->comm1();
    QVERIFY(line->isOpen());
    // Choosing the item again must keep the same window and leave its port open; a second desk
    // would have to compete for the same line.
    menuItem->trigger();
    QCOMPARE(desks().size(), 1);
    QCOMPARE(desks().first(), m_desk.data());
    QVERIFY(line->isOpen());

    m_desk->close();
    QTRY_VERIFY(m_desk.isNull());
    // The port is free again: a new desk opens it and starts afresh.
    menuItem->trigger();
    QCOMPARE(desks().size(), 1);
    m_desk = desks().first();
    QVERIFY2(m_desk->comm1()->isOpen(), qPrintable(m_desk->comm1()->statusText()));
    QCOMPARE(label()->text(), QStringLiteral("No se ha recibido nada"));
    QCOMPARE(field()->text(), QStringLiteral("P-000"));
}

void TestFrmPortixDesk::floodKeepsTheWindowsSize_data()
{
    QTest::addColumn<QByteArray>("flood");
    // One row for each kind of flood that lineFloods() provides, so a new kind added there is
    // tested here without further changes.
    for (const auto &[name, flood] : lineFloods())
        QTest::newRow(name) << flood;
}

// Whatever comes down the line, the desk stays the size it was, shows what fits,
// keeps the text at hand in the label's tooltip, and goes on serving.
void TestFrmPortixDesk::floodKeepsTheWindowsSize()
{
    QFETCH(QByteArray, flood);
    openDesk();
    const QSize size = m_desk->size();

    const QString before = label()->text();
    QVERIFY(m_pty->writeFlood(flood));
    QTRY_VERIFY_WITH_TIMEOUT(label()->text() != before, 20000);
    QTest::qWait(200); // the end of the message, and any relayout it would cause
    QCOMPARE(m_desk->size(), size);
    // A label holding the whole text would raise the minimum width and push the window wider at
    // the next layout, even if its size has not changed yet.
    QVERIFY(m_desk->minimumSizeHint().width() <= size.width());
    QVERIFY(label()->geometry().right() < size.width());
    // U+2026 is the ellipsis, which shows that the label was shortened on purpose and not merely
    // cut off at its edge.
    QVERIFY2(label()->text().endsWith(QChar(0x2026)), qPrintable(label()->text().right(20)));
    // Each byte stands for one character in Windows-1252, so the first forty bytes can be decoded
    // on their own and compared with the start of the tooltip.
    QVERIFY(label()->toolTip().startsWith(Windows1252::toText(flood.left(40))));
    // The kept text has an upper limit, so a longer flood does not make the tooltip grow with it.
    QVERIFY(label()->toolTip().size() <= ElidedLabelText::keptLength + 1);

    sendName("Ana Ruiz");
    QTRY_COMPARE(label()->text(), QStringLiteral("Ana Ruiz"));
    // A name that fits in the label needs no tooltip, so the flood's text must not linger there.
    QCOMPARE(label()->toolTip(), QString());
    QCOMPARE(field()->text(), QStringLiteral("B-002"));
    QCOMPARE(m_desk->size(), size);
}

TIKORA_TEST_MAIN(TestFrmPortixDesk)
#include "tst_frmportix_desk.moc"
