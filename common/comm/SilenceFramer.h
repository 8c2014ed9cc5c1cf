#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// Text on the serial line has no length and no terminator: a message is what
// arrives until the line has been quiet for a while. The framer collects what
// each notification of the port read and hands on the message once no
// notification has come for the quiet gap. A notification that read nothing
// (the transmit buffer drained, a line error) counts like any other: on its own
// it makes an empty message.
class SilenceFramer : public QObject
{
    Q_OBJECT

public:
    // More than 3.5 character times at 9600 baud and more than the 16 ms latency
    // timer of common USB serial adapters, and still too short for a person to
    // notice. A 40-character name, sent back to back, comes in well within it.
    static constexpr std::chrono::milliseconds quietGap{50};
    // A message keeps its first bytes up to this many and drops the rest until the
    // line is quiet: a name is a few dozen bytes, and a line that never pauses
    // (noise, a device that streams) must not grow a message without end.
    static constexpr qsizetype keptBytes = 64 * 1024;

    // What the framer needs of time: one single-shot wake-up that each start moves.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        // Fires onTimeout once, after the delay, unless started again or stopped first.
        virtual void start(std::chrono::milliseconds delay) = 0;
        virtual void stop() = 0;

        std::function<void()> onTimeout;
    };

    explicit SilenceFramer(QObject *parent = nullptr); // on the event loop's timers
    explicit SilenceFramer(std::unique_ptr<Timer> timer, QObject *parent = nullptr);
    ~SilenceFramer() override;

    // One notification of the port, with all that it read (possibly nothing).
    void notify(QByteArrayView received);
    bool isPending() const { return m_pending; }
    // Drops a message being collected, e.g. when the port goes away.
    void discard();

Q_SIGNALS:
    void messageReady(const QByteArray &message);

private:
    void complete();

    std::unique_ptr<Timer> m_timer;
    QByteArray m_message;
    bool m_pending = false;
};
