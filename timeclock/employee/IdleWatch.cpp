/*
 * Input only stamps a time; when the deadline runs out, that stamp decides between waiting on for
 * the remainder and reporting idleness. Holds are counted and suppress the report.
 */
#include "IdleWatch.h"

#include "logic/SteadyDeadline.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>

#include <climits>
#include <cmath>

// The span is rounded up to whole milliseconds (0.0015 s gives 2) and capped at INT_MAX.
IdleWatch::IdleWatch(double seconds, QObject *parent)
    : QObject(parent)
    , m_deadline(new SteadyDeadline(this))
    , m_spanMs(qint64(std::min(std::ceil(seconds * 1000), double(INT_MAX))))
    , m_lastInputMs(Clock::steadyMs())
{
    connect(m_deadline, &SteadyDeadline::reached, this, &IdleWatch::reached);
    m_deadline->start(m_spanMs);
    QCoreApplication::instance()->installEventFilter(this);
}

IdleWatch::~IdleWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void IdleWatch::hold()
{
    ++m_holds;
}

void IdleWatch::release()
{
    // After two holds the first release changes nothing but the count; a release without a hold is
    // ignored.
    if (m_holds == 0 || --m_holds > 0)
        return;
    m_lastInputMs = Clock::steadyMs();
    m_deadline->start(m_spanMs);
}

bool IdleWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        // Only the time is kept: rearming the timer at every mouse move would cost
        // more than looking again when it runs out.
        m_lastInputMs = Clock::steadyMs();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleWatch::reached()
{
    // With a span of 60000 and the last input 20000 after the start, the first deadline finds
    // 20000 left.
    const qint64 leftMs = m_lastInputMs + m_spanMs - Clock::steadyMs();
    if (leftMs > 0) {
        m_deadline->start(leftMs);
        return;
    }
    if (m_holds > 0)
        return; // the release starts the span again
    Q_EMIT idle();
}
