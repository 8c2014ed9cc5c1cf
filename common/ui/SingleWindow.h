#pragma once

#include <QPointer>
#include <QWidget>

// Every window of a program exists at most once: opening one that is already
// open brings it to the front instead of making a second one.
template<typename Window, typename Factory>
Window *showSingleWindow(QPointer<Window> &slot, Factory &&make)
{
    if (!slot)
        slot = make();
    Window *window = slot.data();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window;
}
