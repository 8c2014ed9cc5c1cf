#include "DefaultKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultKeys::DefaultKeys(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton,
                         FocusedButton focused)
    : QObject(window)
    , m_window(window)
    , m_default(defaultButton)
    , m_cancel(cancelButton)
{
    // Outside a dialog a push button answers Enter itself only when it is an
    // auto-default one, and otherwise passes it on to the window.
    if (focused == FocusedButton::TakesEnter) {
        for (QPushButton *button : window->findChildren<QPushButton *>())
            button->setAutoDefault(true);
    }
    if (defaultButton) {
        defaultButton->setAutoDefault(true);
        defaultButton->setDefault(true);
    }
    window->installEventFilter(this);
}

bool DefaultKeys::press(QPushButton *button) const
{
    // Shown as far as the window goes: keys may reach a window before it is.
    if (!button || !button->isEnabled() || !button->isVisibleTo(m_window))
        return false;
    button->click();
    return true;
}

bool DefaultKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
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
