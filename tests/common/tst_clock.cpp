/*
 * Checks how advancing the clock moves its two readings, the wall time and a steady count of
 * milliseconds. A pinned wall time moves along with the steady count, while a running one stays
 * the system's. The clock is shared by the whole process, so cleanup() takes the pin away after
 * each case.
 */
#include "TestFolders.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void advance_data();
    void advance();
    void resetKeepsTheSteadyClockWhereItWasMoved();
};

void TestClock::cleanup()
{
    Clock::reset();
}

void TestClock::advance_data()
{
    QTest::addColumn<QDateTime>("pinned");
    QTest::addColumn<qint64>("byMs");
    QTest::newRow("pinned, a second") << QDateTime(QDate(2026, 3, 9), QTime(7, 58, 12)) << qint64(1000);
    // 23:59:59.500 plus 750 ms is 00:00:00.250 on 1 April.
    QTest::newRow("pinned, past midnight and the month")
        << QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 500)) << qint64(750);
    QTest::newRow("pinned, nothing") << QDateTime(QDate(2026, 3, 9), QTime(8, 0)) << qint64(0);
    // An invalid moment stands for no pin.
    QTest::newRow("running, a day") << QDateTime() << qint64(24 * 3600 * 1000);
}

void TestClock::advance()
{
    QFETCH(QDateTime, pinned);
    QFETCH(qint64, byMs);
    if (pinned.isValid())
        Clock::setFixed(pinned);
    QSignalSpy moved(Clock::instance(), &Clock::moved);
    const qint64 before = Clock::steadyMs();

    Clock::advance(std::chrono::milliseconds(byMs));

    // One signal per call, even when advancing by nothing.
    QCOMPARE(moved.size(), 1);
    QVERIFY(Clock::steadyMs() - before >= byMs);
    if (pinned.isValid()) {
        QCOMPARE(Clock::now(), pinned.addMSecs(byMs));
    } else {
        // A running wall clock is the system's: only the steady one is moved.
        QVERIFY(Clock::now().msecsTo(QDateTime::currentDateTime()) < byMs / 2);
    }
}

void TestClock::resetKeepsTheSteadyClockWhereItWasMoved()
{
    const QDateTime pinned(QDate(2026, 3, 9), QTime(7, 58, 12));
    Clock::setFixed(pinned);
    const qint64 before = Clock::steadyMs();
    Clock::advance(1h);
    Clock::reset();
    // A span measured across the reset never comes out negative.
    QVERIFY(Clock::steadyMs() - before >= 3600 * 1000);
    // With the pin gone, the wall time is no longer the 08:58:12 it was advanced to.
    QVERIFY(Clock::now() != pinned.addSecs(3600));
}

TIKORA_TEST_MAIN_GUILESS(TestClock)
#include "tst_clock.moc"
