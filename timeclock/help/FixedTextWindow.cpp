#include "FixedTextWindow.h"

#include "ui/DefaultKeys.h"
#include "ui/ReadableGreyed.h"

#include <QKeyEvent>
#include <QPushButton>

FixedTextWindow::FixedTextWindow(QWidget *parent)
    : QDialog(parent)
{
    // Ordinary windows of their own, not dialogs tied to whoever opened them: they
    // stay open when the help window closes.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    ReadableGreyed::apply(this, ReadableGreyed::textGrey);
}

void FixedTextWindow::setCloseButton(QPushButton *button, CloseKeys keys)
{
    connect(button, &QPushButton::clicked, this, &QWidget::close);
    if (keys == CloseKeys::ClickOnly) {
        // Without this a focused button of a dialog would still take Enter.
        button->setAutoDefault(false);
        return;
    }
    new DefaultKeys(this, button, keys == CloseKeys::EnterAndEscape ? button : nullptr);
}

void FixedTextWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window only where it presses the button, never by itself as
    // it would a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
