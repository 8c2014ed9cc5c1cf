/*
 * Runs a single-shot timer towards an end time on the steady clock; each timeout or clock move
 * while active either re-arms it for the remainder or emits reached().
 */
#include "SteadyDeadline.h"

#include "platform/Clock.h"

#include <QTimer>

#include <algorithm>
#include <climits>

SteadyDeadline::SteadyDeadline(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SteadyDeadline::look);
    connect(Clock::instance(), &Clock::moved, this, [this] {
        if (m_active)
            look();
    });
}

void SteadyDeadline::start(qint64 spanMs)
{
    m_timer->stop();
    m_active = spanMs > 0;
    if (!m_active)
        return;
    m_endMs = Clock::steadyMs() + spanMs;
    // QTimer takes an int, so a span over INT_MAX ms (about 24.8 days) is waited out in pieces.
    m_timer->start(int(std::min<qint64>(spanMs, INT_MAX)));
}

void SteadyDeadline::stop()
{
    m_active = false;
    m_timer->stop();
}

void SteadyDeadline::look()
{
    const qint64 leftMs = m_endMs - Clock::steadyMs();
    if (leftMs > 0) {
        m_timer->start(int(std::min<qint64>(leftMs, INT_MAX)));
        return;
    }
    // Stopped before the signal, so that a slot may call start() again and keep its new span.
    stop();
    Q_EMIT reached();
}
