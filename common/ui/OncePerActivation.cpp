/*
 * Filters the window's events, with m_ran letting a Show followed by WindowActivate run the steps
 * once until WindowDeactivate or Hide clears it.
 */
#include "OncePerActivation.h"

#include <QEvent>
#include <QWidget>

OncePerActivation::OncePerActivation(QWidget *window, std::function<void()> steps)
    : QObject(window)
    , m_window(window)
    , m_steps(std::move(steps))
{
    window->installEventFilter(this);
}

void OncePerActivation::runNow()
{
    // Set before the steps, so a Show they cause does not run them again.
    m_ran = true;
    m_steps();
}

bool OncePerActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        if (!m_ran)
            runNow();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        m_ran = false;
        break;
    default:
        break;
    }
    return false;
}
