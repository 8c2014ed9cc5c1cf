#include "DatabaseFixture.h"
#include "PseudoTerminal.h"
#include "TestEnvironment.h"
#include "comm/SerialLine.h"
#include "platform/SuiteSettings.h"
#include "ui/MessageBox.h"

// Both programs have a window of this name; here they meet in one process.
#include "../admin/frmPortix.h"
#include "../kiosk/frmPortix.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A null-modem cable between two pseudo-terminals: what one program writes to
// its port comes out at the other's, one byte per millisecond each way, about
// the speed of a 9600-baud line, so that text arrives in many small reads.
class NullModem
{
public:
    NullModem(PseudoTerminal &a, PseudoTerminal &b)
        : m_a(a)
        , m_b(b)
    {
        m_clock.setTimerType(Qt::PreciseTimer);
        m_clock.setInterval(1);
        QObject::connect(&m_clock, &QTimer::timeout, &m_clock, [this] { tick(); });
        m_clock.start();
    }

private:
    void tick()
    {
        m_toB += m_a.readAvailable();
        m_toA += m_b.readAvailable();
        if (!m_toB.isEmpty()) {
            m_b.write(m_toB.left(1));
            m_toB.remove(0, 1);
        }
        if (!m_toA.isEmpty()) {
            m_a.write(m_toA.left(1));
            m_toA.remove(0, 1);
        }
    }

    PseudoTerminal &m_a;
    PseudoTerminal &m_b;
    QByteArray m_toA;
    QByteArray m_toB;
    QTimer m_clock;
};

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// A whole lookup: a name typed at the kiosk, found at the desk, the number sent
// back and shown at the kiosk.
class TestSerialLookupEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lookupFromKioskToDeskAndBack();
    void emptyNameReachesNobody();

private:
    template<typename T>
    static T *child(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<PseudoTerminal> m_deskEnd;
    std::unique_ptr<PseudoTerminal> m_kioskEnd;
    std::unique_ptr<NullModem> m_cable;
    std::unique_ptr<frmPortix> m_desk;
    std::unique_ptr<Portix::frmPortix> m_kiosk;
};

void TestSerialLookupEndToEnd::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    const QString numeroControl = QStringLiteral("NúmeroControl");
    m_db->addEmployee(QStringLiteral("P-000"), QStringLiteral("Primero de la Tabla"), QString(),
                      {{numeroControl, QStringLiteral("P-000")}});
    m_db->addEmployee(QStringLiteral("A-001"), QStringLiteral("José Pérez"), QString(),
                      {{numeroControl, QStringLiteral("A-001")}});
    m_db->addEmployee(QStringLiteral("B-002"), QStringLiteral("Ana Ruiz"), QString(),
                      {{numeroControl, QStringLiteral("B-002")}});

    m_deskEnd = std::make_unique<PseudoTerminal>();
    m_kioskEnd = std::make_unique<PseudoTerminal>();
    QVERIFY(m_deskEnd->isOpen() && m_kioskEnd->isOpen());
    m_cable = std::make_unique<NullModem>(*m_deskEnd, *m_kioskEnd);

    // Each window opens serial port 1 as it is set when the window opens: in
    // one process the two are given their own ends one after the other.
    const auto settings = SuiteSettings::open();
    settings->setValue(QStringLiteral("serial/COM1"), m_deskEnd->slavePath());
    settings->sync();
    m_desk = std::make_unique<frmPortix>();
    settings->setValue(QStringLiteral("serial/COM1"), m_kioskEnd->slavePath());
    settings->sync();
    m_kiosk = std::make_unique<Portix::frmPortix>();
    QVERIFY2(m_desk->comm1()->isOpen(), qPrintable(m_desk->comm1()->statusText()));
    QVERIFY2(m_kiosk->comm1()->isOpen(), qPrintable(m_kiosk->comm1()->statusText()));
    m_desk->show();
    m_kiosk->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_kiosk.get()));
}

void TestSerialLookupEndToEnd::cleanup()
{
    m_kiosk.reset();
    m_desk.reset();
    m_cable.reset();
    m_kioskEnd.reset();
    m_deskEnd.reset();
    m_db.reset();
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestSerialLookupEndToEnd::lookupFromKioskToDeskAndBack()
{
    auto *kioskName = child<QLineEdit>(m_kiosk.get(), "txtDisplay");
    auto *kioskButton = child<QPushButton>(m_kiosk.get(), "cmdTransmite");
    auto *kioskLabel = child<QLabel>(m_kiosk.get(), "lblRecibe");
    auto *deskLabel = child<QLabel>(m_desk.get(), "lblRecibe");
    auto *deskNumber = child<QLineEdit>(m_desk.get(), "txtDisplay");
    auto *deskButton = child<QPushButton>(m_desk.get(), "cmdTransmite");
    QCOMPARE(deskNumber->text(), QStringLiteral("P-000"));

    // The employee types the name and presses "&Consultar".
    QTest::mouseClick(kioskName, Qt::LeftButton);
    typeText(kioskName, QStringLiteral("JOSÉ PÉREZ"));
    QTest::mouseClick(kioskButton, Qt::LeftButton);
    QTRY_COMPARE(kioskLabel->text(), QString()); // its own drained transmit buffer

    // The desk shows the whole name and the number of that employee.
    QTRY_COMPARE(deskLabel->text(), QStringLiteral("JOSÉ PÉREZ"));
    QCOMPARE(deskNumber->text(), QStringLiteral("A-001"));

    // The operator sends it; the kiosk shows it, and the desk's label goes blank.
    QTest::mouseClick(deskButton, Qt::LeftButton);
    QTRY_COMPARE(kioskLabel->text(), QStringLiteral("A-001"));
    QTRY_COMPARE(deskLabel->text(), QString());
    QCOMPARE(deskNumber->text(), QStringLiteral("A-001"));

    // A second lookup replaces the first answer.
    QTest::mouseClick(kioskName, Qt::LeftButton);
    QCOMPARE(kioskName->text(), QString());
    QTest::keyClicks(kioskName, QStringLiteral("ana ruiz"));
    QTest::keyClick(kioskName, Qt::Key_Return);
    QTRY_COMPARE(deskLabel->text(), QStringLiteral("ana ruiz"));
    QCOMPARE(deskNumber->text(), QStringLiteral("B-002"));
    // Enter at the desk presses its default button.
    m_desk->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_desk.get()));
    QTest::keyClick(deskNumber, Qt::Key_Return);
    QTRY_COMPARE(kioskLabel->text(), QStringLiteral("B-002"));
}

void TestSerialLookupEndToEnd::emptyNameReachesNobody()
{
    auto *kioskName = child<QLineEdit>(m_kiosk.get(), "txtDisplay");
    auto *deskLabel = child<QLabel>(m_desk.get(), "lblRecibe");
    auto *kioskLabel = child<QLabel>(m_kiosk.get(), "lblRecibe");
    QTest::mouseClick(kioskName, Qt::LeftButton);
    QTest::keyClick(kioskName, Qt::Key_Return);
    QTest::qWait(300);
    QCOMPARE(deskLabel->text(), QStringLiteral("No se ha recibido nada"));
    QCOMPARE(kioskLabel->text(), QStringLiteral("No se ha recibido nada"));
}

TIKORA_TEST_MAIN(TestSerialLookupEndToEnd)
#include "e2e_seriallookup.moc"
