/*
 * Feeds SilenceFramer with timed notifications and checks which messages come out and at what
 * millisecond. A fake timer holds one deadline on a clock that the test moves by hand, so gaps of
 * 49 and 51 ms can be told apart exactly and nothing waits in real time. The data rows describe
 * port reads and expected deliveries; further tests cover a handler that feeds the framer,
 * discarding, and a line without pauses. The last test uses the framer's own timer on the event
 * loop.
 */
#include "TestFolders.h"
#include "comm/SilenceFramer.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// A timer on a clock that only the test moves.
class FakeTimer : public SilenceFramer::Timer
{
public:
    // The clock belongs to the test and is shared by pointer, so it must outlive the timer.
    explicit FakeTimer(qint64 *now)
        : m_now(now)
    {
    }
    // A second start replaces the deadline instead of adding one, which is how a new byte pushes
    // the end of the message back.
    void start(std::chrono::milliseconds delay) override { m_deadline = *m_now + delay.count(); }
    void stop() override { m_deadline.reset(); }

    // Moves the clock on, firing the timer on the way if its time comes.
    void advanceTo(qint64 t)
    {
        // A loop, because onTimeout() may lead to another start() whose deadline also falls before
        // t. The clock is put at the deadline first, so the handler sees the moment of firing and
        // not t.
        while (m_deadline && *m_deadline <= t) {
            *m_now = *m_deadline;
            // Cleared before the callback, or a deadline set from within it would be wiped out.
            m_deadline.reset();
            onTimeout();
        }
        *m_now = t;
    }

private:
    qint64 *m_now;
    std::optional<qint64> m_deadline;
};

// One notification of the port: when it came and what it read.
struct Notification
{
    qint64 at;
    QByteArray bytes;
};

struct Delivered
{
    qint64 at;
    QByteArray message;
    // QCOMPARE needs this to compare the lists; the time counts as much as the bytes.
    bool operator==(const Delivered &o) const { return at == o.at && message == o.message; }
};

// A name sent back to back at 9600 baud: one character every millisecond or so.
QList<Notification> burst(qint64 from, const QByteArray &text, qint64 step = 1)
{
    QList<Notification> list;
    for (qsizetype i = 0; i < text.size(); ++i)
        list.append({from + i * step, text.mid(i, 1)});
    return list;
}

} // namespace

Q_DECLARE_METATYPE(QList<Notification>)
Q_DECLARE_METATYPE(QList<Delivered>)

namespace QTest {
// Lets a failed QCOMPARE print the deliveries. Percent encoding keeps NUL and other bytes outside
// ASCII readable, while spaces stay as they are.
template<>
char *toString(const Delivered &d)
{
    return QTest::toString(
        QStringLiteral("%1 ms: \"%2\"").arg(d.at).arg(QString::fromLatin1(d.message.toPercentEncoding(" "))));
}
} // namespace QTest

class TestSilenceFramer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesBySilence_data();
    void framesBySilence();
    void messageHandlerMayFeedTheNextMessage();
    void discardDropsWhatWasCollected();
    void lineThatNeverPausesKeepsOnlyTheBeginning();
    void realTimerDeliversOnTheEventLoop();
};

void TestSilenceFramer::framesBySilence_data()
{
    QTest::addColumn<QList<Notification>>("notifications");
    QTest::addColumn<QList<Delivered>>("expected");

    const QByteArray name("Juan Pérez López"); // bytes as they stand; the framer knows no text
    // Counted in bytes, not letters: in UTF-8 each accented letter takes two, so the 16 letters
    // and spaces are 18 bytes, the last one comes at 17 and the message at 67. The burst thus also
    // cuts those letters in two.
    const qint64 last = name.size() - 1;

    QTest::newRow("one burst, one message, 50 ms after its last byte")
        << burst(0, name) << QList<Delivered>{{last + 50, name}};
    QTest::newRow("one read of everything")
        << QList<Notification>{{10, name}} << QList<Delivered>{{60, name}};
    QTest::newRow("two bursts with a long gap are two messages")
        << (burst(0, "Ana") + burst(500, "Luis")) << QList<Delivered>{{52, "Ana"}, {553, "Luis"}};
    // The first burst ends at 3 and the second begins at 52, a gap of 49 ms. Its last byte comes
    // at 55, so the whole is delivered at 105.
    QTest::newRow("a gap just below the quiet gap keeps one message")
        << (burst(0, "Ana ") + burst(3 + 49, "Ruiz")) << QList<Delivered>{{55 + 50, "Ana Ruiz"}};
    // Here the second burst begins at 54. The timer set at 3 runs out at 53, one millisecond
    // earlier, and the rest follows at 107.
    QTest::newRow("a gap just above the quiet gap makes two")
        << (burst(0, "Ana ") + burst(3 + 51, "Ruiz"))
        << QList<Delivered>{{53, "Ana "}, {57 + 50, "Ruiz"}};
    // Bytes at 0, 45 and 90: the whole lasts longer than 50 ms, but no single gap does.
    QTest::newRow("a slow line that never pauses 50 ms stays one message")
        << burst(0, "Bea", 45) << QList<Delivered>{{90 + 50, "Bea"}};
    QTest::newRow("a notification that read nothing is the empty message")
        << QList<Notification>{{0, {}}} << QList<Delivered>{{50, {}}};
    QTest::newRow("transmit buffer drained, then an answer much later")
        << QList<Notification>{{0, {}}, {300, "A123"}} << QList<Delivered>{{50, {}}, {350, "A123"}};
    // The deadline counts from the last notification, at 20, hence 70; the empty one at 10 adds no
    // bytes and ends nothing.
    QTest::newRow("an empty notification within a burst is part of it")
        << QList<Notification>{{0, "A1"}, {10, {}}, {20, "23"}} << QList<Delivered>{{70, "A123"}};
    QTest::newRow("NUL bytes are handed on")
        << QList<Notification>{{0, QByteArray("A\0B", 3)}, {2, QByteArray(1, '\0')}}
        << QList<Delivered>{{52, QByteArray("A\0B\0", 4)}};
    QTest::newRow("many messages, none lost, none joined")
        << (burst(0, "uno") + burst(100, "dos") + burst(200, "tres") + burst(300, "cuatro"))
        << QList<Delivered>{{52, "uno"}, {152, "dos"}, {253, "tres"}, {355, "cuatro"}};
}

void TestSilenceFramer::framesBySilence()
{
    QFETCH(QList<Notification>, notifications);
    QFETCH(QList<Delivered>, expected);

    qint64 now = 0;
    auto timer = std::make_unique<FakeTimer>(&now);
    // The framer takes the timer over, so this plain pointer is kept to move the clock and is good
    // only while the framer lives.
    FakeTimer *clock = timer.get();
    SilenceFramer framer(std::move(timer));
    QList<Delivered> delivered;
    connect(&framer, &SilenceFramer::messageReady, this, [&](const QByteArray &message) {
        delivered.append({now, message});
    });

    for (const Notification &n : std::as_const(notifications)) {
        // The clock moves before the bytes are handed over, so a message that falls due in the gap
        // is delivered without them.
        clock->advanceTo(n.at);
        framer.notify(n.bytes);
    }
    // Ten more seconds let the last message fall due.
    clock->advanceTo(now + 10'000);

    QCOMPARE(delivered, expected);
    QVERIFY(!framer.isPending());
}

void TestSilenceFramer::messageHandlerMayFeedTheNextMessage()
{
    // A window that writes while handling a message (and so gets a notification)
    // starts the next message; nothing of the message in hand is carried into it.
    qint64 now = 0;
    auto timer = std::make_unique<FakeTimer>(&now);
    FakeTimer *clock = timer.get();
    SilenceFramer framer(std::move(timer));
    QList<QByteArray> messages;
    connect(&framer, &SilenceFramer::messageReady, this, [&](const QByteArray &message) {
        messages.append(message);
        // Feeds once only; without the condition each message would start another. "A" falls due
        // at 50 and "B", started at that moment, at 100, both within the single advance to 1000.
        if (messages.size() == 1)
            framer.notify("B");
    });
    framer.notify("A");
    clock->advanceTo(1000);
    QCOMPARE(messages, (QList<QByteArray>{"A", "B"}));
}

void TestSilenceFramer::discardDropsWhatWasCollected()
{
    qint64 now = 0;
    auto timer = std::make_unique<FakeTimer>(&now);
    FakeTimer *clock = timer.get();
    SilenceFramer framer(std::move(timer));
    QSignalSpy spy(&framer, &SilenceFramer::messageReady);
    framer.notify("half a na");
    framer.discard();
    // Well past the quiet gap: a deadline left over from before the discard would fire here.
    clock->advanceTo(1000);
    QCOMPARE(spy.count(), 0);
    framer.notify("me");
    clock->advanceTo(2000);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("me"));
}

void TestSilenceFramer::lineThatNeverPausesKeepsOnlyTheBeginning()
{
    // 64 MiB with never a quiet gap: the message holds its beginning only, and
    // the next one, after the pause, is whole.
    qint64 now = 0;
    auto timer = std::make_unique<FakeTimer>(&now);
    FakeTimer *clock = timer.get();
    SilenceFramer framer(std::move(timer));
    QList<QByteArray> messages;
    connect(&framer, &SilenceFramer::messageReady, this,
            [&](const QByteArray &m) { messages.append(m); });
    QByteArray chunk(4096, 'x');
    for (int i = 0; i < 16384; ++i) {
        // Marks each chunk with a letter, A to Z and round again, so that the kept beginning can
        // be told from later chunks.
        chunk[0] = char('A' + i % 26);
        framer.notify(chunk);
        // Four milliseconds between chunks stay below the quiet gap, so the deadline is pushed
        // back 16384 times.
        clock->advanceTo(now + 4);
    }
    clock->advanceTo(now + 1000);
    framer.notify("Ana Ruiz");
    clock->advanceTo(now + 1000);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).size(), SilenceFramer::keptBytes);
    // The first 4097 bytes span the whole first chunk and the mark of the second, which shows that
    // the chunks were joined in order from the start.
    QCOMPARE(messages.at(0).left(4097), QByteArray(1, 'A') + QByteArray(4095, 'x') + 'B');
    // The size alone would not show a buffer that had grown with the line and been cut at the end;
    // the capacity does.
    QVERIFY(messages.at(0).capacity() < 2 * SilenceFramer::keptBytes);
    QCOMPARE(messages.at(1), QByteArray("Ana Ruiz"));
}

void TestSilenceFramer::realTimerDeliversOnTheEventLoop()
{
    SilenceFramer framer;
    QSignalSpy spy(&framer, &SilenceFramer::messageReady);
    framer.notify("Ana");
    framer.notify(" Ruiz");
    // Still nothing, as the event loop has not run since the two notifications; QTRY_COMPARE runs
    // it until the timer fires.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("Ana Ruiz"));
}

TIKORA_TEST_MAIN_GUILESS(TestSilenceFramer)
#include "tst_silenceframer.moc"
