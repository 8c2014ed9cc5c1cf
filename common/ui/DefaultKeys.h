#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// Gives a plain window what a dialog has: Enter presses the default button and
// Esc the cancel button, each only while it is enabled and shown. Keys reach the
// window only when the focused control did not use them; a text field passes
// Enter and Esc on, and so does a button that is not an auto-default one.
class DefaultKeys : public QObject
{
    Q_OBJECT

public:
    // Who answers Enter while another button of the window has the focus.
    enum class FocusedButton { PassesEnterOn, TakesEnter };

    DefaultKeys(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton = nullptr,
                FocusedButton focused = FocusedButton::PassesEnterOn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(QPushButton *button) const;

    QWidget *m_window;
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};
