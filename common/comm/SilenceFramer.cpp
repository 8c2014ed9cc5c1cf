#include "SilenceFramer.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

class EventLoopTimer : public SilenceFramer::Timer
{
public:
    EventLoopTimer()
    {
        m_timer.setSingleShot(true);
        // A coarse timer may fire 5 % early, which would cut the gap short.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (onTimeout)
                onTimeout();
        });
    }

    void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

SilenceFramer::SilenceFramer(QObject *parent)
    : SilenceFramer(std::make_unique<EventLoopTimer>(), parent)
{
}

SilenceFramer::SilenceFramer(std::unique_ptr<Timer> timer, QObject *parent)
    : QObject(parent)
    , m_timer(std::move(timer))
{
    m_timer->onTimeout = [this] { complete(); };
}

SilenceFramer::~SilenceFramer()
{
    m_timer->onTimeout = nullptr;
}

void SilenceFramer::notify(QByteArrayView received)
{
    const qsizetype room = keptBytes - m_message.size();
    if (room > 0)
        m_message.append(received.data(), std::min(room, received.size()));
    m_pending = true;
    m_timer->start(quietGap);
}

void SilenceFramer::discard()
{
    m_timer->stop();
    m_message.clear();
    m_pending = false;
}

void SilenceFramer::complete()
{
    if (!m_pending)
        return;
    // The next notification begins a message of its own, even one that comes
    // while this one is being handled.
    const QByteArray message = std::exchange(m_message, QByteArray());
    m_pending = false;
    Q_EMIT messageReady(message);
}
