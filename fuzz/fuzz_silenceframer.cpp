// The serial framer under any sequence of port notifications and pauses: a message
// is exactly the bytes of a run of notifications with less than the quiet gap
// between them; no two runs are joined, no bytes are lost or reordered, and a
// discarded run never comes out.
#include "FuzzInput.h"
#include "comm/SilenceFramer.h"

#include <optional>

namespace {

using std::chrono::milliseconds;

// Virtual time: the framer's wake-up fires when time is moved past it.
class VirtualTimer : public SilenceFramer::Timer
{
public:
    void start(milliseconds delay) override { deadline = now + delay; }
    void stop() override { deadline.reset(); }

    void advance(milliseconds by)
    {
        const milliseconds target = now + by;
        while (deadline && *deadline <= target) {
            now = *deadline;
            deadline.reset();
            if (onTimeout)
                onTimeout();
        }
        now = target;
    }

    milliseconds now{0};
    std::optional<milliseconds> deadline;
};

QString hex(const QList<QByteArray> &messages)
{
    QStringList parts;
    for (const QByteArray &m : messages)
        parts << QString::fromLatin1(m.toHex());
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    auto owned = std::make_unique<VirtualTimer>();
    VirtualTimer *timer = owned.get();
    SilenceFramer framer(std::move(owned));

    // What the framer should give: the model of a message is a run of notifications.
    QList<QByteArray> expected;
    QByteArray run;
    bool inRun = false;
    milliseconds lastNotification{0};

    QList<QByteArray> received;
    QByteArray answerInHandler; // bytes that arrive while a message is being handled
    const auto modelNotify = [&](const QByteArray &bytes) {
        run += bytes;
        inRun = true;
        lastNotification = timer->now;
    };
    QObject::connect(&framer, &SilenceFramer::messageReady, &framer, [&](const QByteArray &message) {
        received << message;
        if (!answerInHandler.isEmpty()) {
            const QByteArray bytes = std::exchange(answerInHandler, QByteArray());
            modelNotify(bytes);
            framer.notify(bytes);
        }
    });
    // Moves the model's time as the timer moves the framer's, run by run.
    const auto modelAdvance = [&](milliseconds by) {
        const milliseconds target = timer->now + by;
        while (inRun && lastNotification + SilenceFramer::quietGap <= target) {
            expected << std::exchange(run, QByteArray());
            inRun = false;
            timer->advance(lastNotification + SilenceFramer::quietGap - timer->now);
        }
        timer->advance(target - timer->now);
    };

    while (!input.atEnd()) {
        const std::uint8_t op = input.byte();
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {
            const QByteArray bytes = input.bytes(12);
            modelNotify(bytes);
            framer.notify(bytes);
            break;
        }
        case 3:
        case 4:
            modelAdvance(milliseconds(input.byte() % 64));
            break;
        case 5:
            modelAdvance(milliseconds(input.byte() * 4));
            break;
        case 6:
            answerInHandler = input.bytes(6);
            break;
        case 7:
            if (op & 0x80) {
                framer.discard();
                run.clear();
                inRun = false;
            } else {
                modelAdvance(milliseconds(0));
            }
            break;
        }
        FUZZ_CHECK(received == expected, hex(received) + QStringLiteral(" but ") + hex(expected));
        FUZZ_CHECK(framer.isPending() == inRun, hex(expected));
    }
    modelAdvance(SilenceFramer::quietGap * 2);
    FUZZ_CHECK(received == expected, hex(received) + QStringLiteral(" but ") + hex(expected));
    FUZZ_CHECK(!framer.isPending(), hex(expected));
    return 0;
}
