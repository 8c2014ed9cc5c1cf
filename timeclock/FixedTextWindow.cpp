#include "FixedTextWindow.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>

FixedTextWindow::FixedTextWindow(QWidget *parent)
    : QDialog(parent)
{
    // Ordinary windows of their own, not dialogs tied to whoever opened them: they
    // stay open when the help window closes.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // The texts are greyed, being out of the user's reach, but they are there to be
    // read: a darker grey than the style's faint one.
    QPalette greyed = palette();
    greyed.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
    setPalette(greyed);
}

void FixedTextWindow::setCloseButton(QPushButton *button, CloseKeys keys)
{
    m_closeButton = button;
    m_closeKeys = keys;
    connect(button, &QPushButton::clicked, this, &QWidget::close);
    const bool enter = keys != CloseKeys::ClickOnly;
    button->setDefault(enter);
    // Without this a focused button would still take Enter.
    button->setAutoDefault(enter);
}

void FixedTextWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_closeKeys == CloseKeys::EnterAndEscape && m_closeButton)
            m_closeButton->click();
        else
            event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
