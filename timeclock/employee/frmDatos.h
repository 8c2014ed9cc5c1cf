#pragma once

#include <QMainWindow>
#include <QSize>

#include <memory>

namespace Ui {
class frmDatos;
}

class IdleWatch;
class OncePerActivation;
class QLineEdit;
class SteadyDeadline;
class QTimer;
class RecordView;
class Store;

// The employee window: the signed-in employee's record with photograph, the date
// and time, what is on record for the day, and the registration of the day's
// entry or exit. A separate window; every activation shows whoever is signed in
// at that moment. In kiosk mode it closes itself once it stands untouched, and a
// few seconds after a registration has been confirmed, for the next employee.
class frmDatos : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmDatos(QWidget *parent = nullptr);
    ~frmDatos() override;

    // False when the database could not be opened: the window has said so and is
    // not to be used.
    bool isUsable() const { return m_usable; }
    static QSize outerSize();
    bool isKiosk() const { return m_kiosk; }

    // Shows the window, or brings it to the front, and refreshes it for the
    // signed-in employee.
    void bringToFront();

Q_SIGNALS:
    // "Salir" of the options menu: the window is hidden, the sign-in is wanted.
    void signInRequested();
    // The window is being closed and will be gone.
    void unloading();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void showClock();
    void registerAttendance();
    void leaveForSignIn();
    // Opens the statement window of that name (frmNomina, frmPrestaciones, frmHorario,
    // frmHoras, frmBonos, frmSanciones).
    void openStatement(const QString &windowName);

private:
    void nameControlArrays();
    void connectMenus();
    bool openViews();
    void showSignedInEmployee();
    void showStoredTimes();
    void storeRegistration(bool entry);
    void confirm(bool entry, const QString &time);
    // Fills the fields from the clock's copy while the server is away; the photograph's number.
    QString showLocalCopy(const QString &numControl);

    std::unique_ptr<Ui::frmDatos> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *m_datDatos = nullptr;
    RecordView *m_datRegistro = nullptr;
    RecordView *m_datRegistroSalida = nullptr;
    QTimer *m_tmrTiempo = nullptr;
    OncePerActivation *m_refresh = nullptr;
    IdleWatch *m_idle = nullptr;
    SteadyDeadline *m_confirmation = nullptr;
    bool m_kiosk = false;
    bool m_usable = false;
    bool m_away = false; // the server could not be reached when the window loaded
};
