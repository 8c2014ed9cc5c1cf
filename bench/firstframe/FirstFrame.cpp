/*
 * Filters the application's events, notes the first paint sent to a widget and queues the quit
 * from there. QApplication has to exist before install runs, since it is both the filter's target
 * and its parent.
 */
#include "FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

FirstFrame::FirstFrame(bool stay, QObject *parent)
    : QObject(parent)
    , m_stay(stay)
{
}

void FirstFrame::install(bool stay)
{
    QCoreApplication::instance()->installEventFilter(new FirstFrame(stay, QCoreApplication::instance()));
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
        m_seen = true;
        if (!m_stay)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
}
