#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Knows whether the main window is the program's active window and says so each
// time it becomes it again. With a window manager the platform reports every
// activation; without one (offscreen, a bare X server) nobody hands activation
// back when a window goes away, so when a window of the program hides or closes,
// the watcher hands it to the main window itself. Message boxes and other modal
// dialogs do not count as windows of the program here: coming back from one is
// not coming back from another window.
class ActivationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ActivationWatcher(QWidget *mainWindow);
    ~ActivationWatcher() override;

    bool mainWindowIsActive() const { return m_mainActive; }
    // Makes the main window the active one, and reports it when it was not.
    void activateMainWindow();
    // While off, nothing is watched (the main window is closing).
    void setEnabled(bool on) { m_enabled = on; }
    // The window the statement and help windows were opened from. While it is
    // shown, a window that goes away hands activation back to it, as a window
    // manager hands it to the window below; the maximized main window would
    // otherwise cover it.
    void setReturnWindow(QWidget *window) { m_returnWindow = window; }

Q_SIGNALS:
    void mainWindowActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isProgramWindow(const QWidget *widget) const;
    void enterMainWindow();

    QWidget *m_mainWindow;
    QPointer<QWidget> m_returnWindow;
    bool m_mainActive = false;
    bool m_enabled = true;
};
