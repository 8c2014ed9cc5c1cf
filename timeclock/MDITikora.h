#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class MDITikora;
}

class ActivationWatcher;
class ClockJournal;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class frmDatos;
class frmTerminar;
class frmTikora;

// The time clock's frame: the menus, the work area in which the sign-in window
// opens, and the activation rule: each time this window becomes the active one
// again, an open sign-in window is closed and what was typed into it is lost.
// In kiosk mode ([reloj] kiosco) it fills the screen, the sign-in window stands
// open in it whenever no employee window is shown, and the program ends only
// with the administrator's password.
class MDITikora : public QMainWindow
{
    Q_OBJECT

public:
    explicit MDITikora(QWidget *parent = nullptr);
    ~MDITikora() override;

    // Shows the window maximized and makes it the active window, which leaves
    // the work area empty; in kiosk mode full screen, with the sign-in open. On a
    // server, starts the forwarding of the clock's journal.
    void startUp();
    bool isKiosk() const { return m_kiosk; }

    QMdiArea *mdiArea() const;
    // The open sign-in window, or nullptr.
    frmTikora *signInWindow() const;
    // The employee window while it is loaded (shown or hidden), or nullptr.
    frmDatos *employeeWindow() const;
    // The kiosk's request for the administrator password while it is open, or nullptr.
    frmTerminar *endRequest() const;

public Q_SLOTS:
    // Opens the sign-in window inside the work area, or brings it to the front.
    void openSignIn();
    // Loads the employee window if need be and brings it to the front.
    void openEmployeeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyActivationRule();
    void closeSignIn();
    // "Salir", Ctrl+S and the close box: at once, or in kiosk mode after the password.
    void endProgram();
    // Kiosk mode: the sign-in comes back, empty, as soon as the work area would stand
    // without it and no employee window is shown. Queued, since it follows a window
    // that is still on its way out.
    void keepSignInOpen();
    void centreSignIn();
    void openClockJournal();
    void showPending();

    std::unique_ptr<Ui::MDITikora> m_ui;
    ActivationWatcher *m_watcher = nullptr;
    QPointer<frmTikora> m_signIn;
    QPointer<QMdiSubWindow> m_signInFrame;
    QPointer<frmDatos> m_employee;
    QPointer<frmTerminar> m_endRequest;
    bool m_kiosk = false;
    bool m_signInQueued = false;
    // Only on a server: the clock's copy and journal, while it is away.
    std::unique_ptr<ClockJournal> m_journal;
    QLabel *m_lblPendientes = nullptr; // in the status line
};
