#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// Gives a plain window what a dialog has: Enter presses the default button and
// Esc the cancel button, each only while it is enabled. A button that has the
// focus takes Enter itself. Keys reach the window only when the focused control
// did not use them (a text field passes Enter and Esc on).
class DefaultButtons : public QObject
{
    Q_OBJECT

public:
    DefaultButtons(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool press(QPushButton *button);

    QWidget *m_window;
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};
