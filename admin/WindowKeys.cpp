/*
 * Ties keys to buttons through window-wide shortcuts and centres windows on their screen.
 */
#include "WindowKeys.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

namespace {
void pressOn(QWidget *window, QAbstractButton *button, Qt::Key key)
{
    auto *shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::WindowShortcut);
    // The button is the connection's context, so Qt drops the connection when the button is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}
} // namespace

void WindowKeys::pressOnEnter(QWidget *window, QAbstractButton *button)
{
    // Qt tells the main key (Return) from the one on the keypad (Enter), so each needs its own
    // shortcut.
    pressOn(window, button, Qt::Key_Return);
    pressOn(window, button, Qt::Key_Enter);
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setDefault(true);
}

void WindowKeys::pressOnEscape(QWidget *window, QAbstractButton *button)
{
    pressOn(window, button, Qt::Key_Escape);
}

void WindowKeys::centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    // Works from the size the window has now, so any resizing must come first.
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry()));
}
