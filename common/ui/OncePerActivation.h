#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a window's steps once each time it becomes the active window. Under a
// window manager a window that is shown becomes active just after; where no
// activation arrives (the offscreen platform of the tests, a manager that does
// not focus new windows) being shown counts as the activation. Deactivating or
// hiding the window makes the next activation run them again.
class OncePerActivation : public QObject
{
    Q_OBJECT

public:
    OncePerActivation(QWidget *window, std::function<void()> steps);

    // Runs the steps now, whether or not they ran for this activation, as when
    // our own code brings the window to the front.
    void runNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_steps;
    bool m_ran = false;
};
