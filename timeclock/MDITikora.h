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
class frmTikora;

// The time clock's frame: the menus, the work area in which the sign-in window
// opens, and the activation rule: each time this window becomes the active one
// again, an open sign-in window is closed and what was typed into it is lost.
class MDITikora : public QMainWindow
{
    Q_OBJECT

public:
    explicit MDITikora(QWidget *parent = nullptr);
    ~MDITikora() override;

    // Shows the window maximized and makes it the active window, which leaves
    // the work area empty. On a server, starts the forwarding of the clock's journal.
    void startUp();

    QMdiArea *mdiArea() const;
    // The open sign-in window, or nullptr.
    frmTikora *signInWindow() const;
    // The employee window while it is loaded (shown or hidden), or nullptr.
    frmDatos *employeeWindow() const;

public Q_SLOTS:
    // Opens the sign-in window inside the work area, or brings it to the front.
    void openSignIn();
    // Loads the employee window if need be and brings it to the front.
    void openEmployeeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyActivationRule();
    void closeSignIn();
    void openClockJournal();
    void showPending();

    std::unique_ptr<Ui::MDITikora> m_ui;
    ActivationWatcher *m_watcher = nullptr;
    QPointer<frmTikora> m_signIn;
    QPointer<QMdiSubWindow> m_signInFrame;
    QPointer<frmDatos> m_employee;
    // Only on a server: the clock's copy and journal, while it is away.
    std::unique_ptr<ClockJournal> m_journal;
    QLabel *m_lblPendientes = nullptr; // in the status line
};
