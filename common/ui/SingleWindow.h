#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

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

// Makes the window when there is none yet. A window that could not open what it
// shows (isUsable() false) has said why, and is dropped before anyone sees it:
// nullptr then, and the slot stays empty.
template<typename Window, typename Factory>
Window *makeSingleWindowIfUsable(QPointer<Window> &slot, Factory &&make)
{
    if (!slot) {
        std::unique_ptr<Window> window(make());
        if (!window->isUsable())
            return nullptr;
        slot = window.release();
    }
    return slot.data();
}

// Opens the window once, if it is usable, and brings it to the front.
template<typename Window, typename Factory>
Window *showSingleWindowIfUsable(QPointer<Window> &slot, Factory &&make)
{
    if (!makeSingleWindowIfUsable(slot, make))
        return nullptr;
    return showSingleWindow(slot, make);
}
