#pragma once

#include <QSize>
#include <QWidget>

#include <memory>

namespace Ui {
class frmTikora;
}

class QTimer;
class RecordView;
class Store;

// The sign-in window, inside the main window's work area: control number and
// password, checked against the employee's record. On success the control
// number, exactly as typed, becomes the signed-in one and the employee window
// opens; on failure one of two messages, and both fields start over empty.
class frmTikora : public QWidget
{
    Q_OBJECT

public:
    explicit frmTikora(QWidget *parent = nullptr);
    ~frmTikora() override;

    // False when the database could not be opened: the window has said so and is
    // not to be used.
    bool isUsable() const { return m_usable; }
    static QSize outerSize();
    void setFocusToControlNumber();

Q_SIGNALS:
    // The sign-in succeeded; whoever opened the window opens the employee window.
    void signedIn();
    // The window is being closed and will be gone.
    void unloading();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void enter();
    void closeAndUnload();
    void showTime();

private:
    void applyLook();
    void startOver();
    void enterOffline(const QString &typed);

    std::unique_ptr<Ui::frmTikora> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *m_datUsuario = nullptr;
    QTimer *m_tmrControl = nullptr;
    bool m_usable = false;
};
