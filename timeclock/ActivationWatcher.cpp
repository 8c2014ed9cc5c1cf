#include "ActivationWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

ActivationWatcher::ActivationWatcher(QWidget *mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

ActivationWatcher::~ActivationWatcher()
{
    qApp->removeEventFilter(this);
}

bool ActivationWatcher::isProgramWindow(const QWidget *widget) const
{
    if (widget == m_mainWindow || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false; // menus, tooltips, pop-ups, sub-windows
    if (widget->windowModality() != Qt::NonModal || qobject_cast<const QMessageBox *>(widget))
        return false;
    return true;
}

void ActivationWatcher::enterMainWindow()
{
    if (m_mainActive)
        return;
    m_mainActive = true;
    Q_EMIT mainWindowActivated();
}

void ActivationWatcher::activateMainWindow()
{
    if (!m_enabled || !m_mainWindow->isVisible())
        return;
    m_mainWindow->activateWindow();
    enterMainWindow();
}

bool ActivationWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (widget == m_mainWindow)
            enterMainWindow();
        else if (isProgramWindow(widget))
            m_mainActive = false;
        break;
    case QEvent::Show:
        // A window of ours is always shown to be worked in; it takes over before
        // the platform (if it ever does) reports the activation.
        if (isProgramWindow(widget))
            m_mainActive = false;
        break;
    case QEvent::Hide:
        // Handled at once, not queued: a command that hides its window and then
        // opens the sign-in window must find the main window already active.
        if (!isProgramWindow(widget))
            break;
        if (m_returnWindow && m_returnWindow != widget && m_returnWindow->isVisible()) {
            m_returnWindow->raise();
            m_returnWindow->activateWindow();
        } else {
            activateMainWindow();
        }
        break;
    default:
        break;
    }
    return false;
}
