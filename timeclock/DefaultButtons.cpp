/*
 * Turns a plain Enter or Esc that reaches the window into a click on one of two stored buttons;
 * when nothing is clicked, the key goes on to the window.
 */
#include "DefaultButtons.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultButtons::DefaultButtons(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton)
    : QObject(window)
    , m_window(window)
    , m_default(defaultButton)
    , m_cancel(cancelButton)
{
    // Reaches only the buttons that exist by now, so the window's controls must be built first.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->setAutoDefault(true);
    if (defaultButton)
        defaultButton->setDefault(true);
    window->installEventFilter(this);
}

bool DefaultButtons::press(QPushButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

bool DefaultButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries the keypad modifier; dropping it lets that key count as
    // plain, while Shift+Enter is still passed on.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return press(m_default);
    case Qt::Key_Escape:
        return press(m_cancel);
    default:
        return false;
    }
}
