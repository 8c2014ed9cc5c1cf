#include "MDITikora.h"
#include "ui_MDITikora.h"

#include "ActivationWatcher.h"
#include "employee/frmDatos.h"
#include "employee/frmTikora.h"
#include "frmTerminar.h"
#include "help/frmAbout.h"
#include "help/frmAyuda.h"
#include "help/frmSobre.h"
#include "journal/ClockFile.h"
#include "journal/ClockJournal.h"
#include "logic/KioskSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/Store.h"
#include "ui/EndAtOnce.h"
#include "ui/SingleWindow.h"
#include "ui/WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

MDITikora::MDITikora(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MDITikora>())
{
    m_ui->setupUi(this);
    m_kiosk = KioskSettings::kiosk();
    if (m_kiosk)
        m_ui->mdiArea->viewport()->installEventFilter(this);

    // The empty work area wears the system's workspace shade, which Qt keeps as
    // the palette's dark role.
    m_ui->mdiArea->setBackground(palette().brush(QPalette::Dark));

    // Designer gives separators no name; this one keeps the name it is known by.
    auto *divider = new QAction(this);
    divider->setObjectName(QStringLiteral("mnudiv"));
    divider->setSeparator(true);
    m_ui->mnuArchivo->insertAction(m_ui->mnuSalir, divider);

    m_watcher = new ActivationWatcher(this);
    connect(m_watcher, &ActivationWatcher::mainWindowActivated, this, &MDITikora::applyActivationRule);

    connect(m_ui->mnuTikora, &QAction::triggered, this, &MDITikora::openSignIn);
    connect(m_ui->mnuSalir, &QAction::triggered, this, &MDITikora::endProgram);
    // Each of these windows exists once in the program, whoever opens it.
    connect(m_ui->mnuAyuda, &QAction::triggered, this, [] { frmAyuda::showWindow(); });
    connect(m_ui->mnuAbout, &QAction::triggered, this, [] { frmAbout::showWindow(); });
    connect(m_ui->mnuSobre, &QAction::triggered, this, [] { frmSobre::showWindow(); });

    m_lblPendientes = new QLabel(this);
    m_lblPendientes->setObjectName(QStringLiteral("lblPendientes"));
    m_ui->staConexion->addWidget(m_lblPendientes, 1);
    m_ui->staConexion->hide();
    openClockJournal();
}

void MDITikora::openClockJournal()
{
    // The shared file is on this machine: there is nothing to wait for. An
    // address the programs refuse is said by each window that tries it.
    QString refused;
    const QString server = ClockJournal::configuredServer(&refused);
    if (server.isEmpty())
        return;
    StoreError error;
    m_journal = ClockJournal::open(
        ClockFile::defaultPath(), server,
        [](StoreError *err) { return EmployeeDatabase::open(err); }, &error);
    if (!m_journal) {
        m_lblPendientes->setText(
            QStringLiteral("Sin registro local: si el servidor no responde, no se podrá registrar (%1)")
                .arg(error.message()));
        m_ui->staConexion->show();
        return;
    }
    connect(&m_journal->forwarder(), &JournalForwarder::waitingChanged, this, &MDITikora::showPending);
}

void MDITikora::showPending()
{
    const qint64 waiting = m_journal->forwarder().waiting();
    const qint64 elsewhere = m_journal->forwarder().waitingForOtherServers();
    QStringList parts;
    if (waiting > 0)
        parts << QStringLiteral("Sin conexión con el servidor: %1 registros pendientes").arg(waiting);
    // Kept for the server they were made for, never sent to this one.
    if (elsewhere > 0)
        parts << QStringLiteral("%1 registros guardados en este equipo son de otro servidor y no se envían a este "
                                "(tikora-db pending los muestra)")
                     .arg(elsewhere);
    // Refused by the server for the day's rule: kept, and not to be missed.
    const qint64 refused = m_journal->journal().refusedCount(nullptr);
    if (refused > 0)
        parts << QStringLiteral("%1 registros rechazados por el servidor porque ya había uno de ese día "
                                "(tikora-db pending los muestra)")
                     .arg(refused);
    m_lblPendientes->setText(parts.join(QStringLiteral("; ")));
    m_ui->staConexion->setVisible(!parts.isEmpty());
}

MDITikora::~MDITikora()
{
    // Windows torn down from here on must not set off the activation rule.
    delete m_watcher;
    m_watcher = nullptr;
    delete m_employee.data();
}

QMdiArea *MDITikora::mdiArea() const
{
    return m_ui->mdiArea;
}

frmTikora *MDITikora::signInWindow() const
{
    return m_signIn;
}

frmDatos *MDITikora::employeeWindow() const
{
    return m_employee;
}

frmTerminar *MDITikora::endRequest() const
{
    return m_endRequest;
}

void MDITikora::startUp()
{
    if (m_kiosk)
        showFullScreen();
    else
        showMaximized();
    m_watcher->activateMainWindow();
    if (m_kiosk)
        openSignIn();
    if (m_journal) {
        m_journal->forwarder().start();
        showPending();
    }
}

void MDITikora::applyActivationRule()
{
    closeSignIn();
    if (m_kiosk)
        keepSignInOpen();
}

void MDITikora::keepSignInOpen()
{
    if (m_signInQueued)
        return;
    m_signInQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_signInQueued = false;
        if (m_signIn || !isVisible() || (m_employee && m_employee->isVisible()))
            return;
        openSignIn();
    });
}

void MDITikora::endProgram()
{
    if (!m_kiosk) {
        EndAtOnce::endProgram();
        return;
    }
    if (!m_endRequest) {
        m_endRequest = new frmTerminar(this);
        m_endRequest->show();
    }
    m_endRequest->raise();
    m_endRequest->activateWindow();
}

void MDITikora::closeSignIn()
{
    if (!m_signIn)
        return;
    QMdiSubWindow *frame = m_signInFrame;
    m_signIn = nullptr;
    m_signInFrame = nullptr;
    if (frame)
        frame->close();
}

void MDITikora::openSignIn()
{
    // Picked while another window of the program is the active one: coming back
    // here comes first, and with it the rule that closes an open sign-in window.
    if (!m_watcher->mainWindowIsActive())
        m_watcher->activateMainWindow();

    if (m_signIn) {
        m_ui->mdiArea->setActiveSubWindow(m_signInFrame);
        m_signIn->setFocusToControlNumber();
        return;
    }

    auto *form = new frmTikora(m_ui->mdiArea);
    if (!form->isUsable()) {
        // The window could not reach the database and has said so; it is not used.
        delete form;
        return;
    }
    // At the kiosk a minimized sign-in would be a sign-in nobody finds.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
    if (!m_kiosk)
        flags |= Qt::WindowMinimizeButtonHint;
    QMdiSubWindow *frame = m_ui->mdiArea->addSubWindow(form, flags);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(frmTikora::outerSize());
    m_signIn = form;
    m_signInFrame = frame;

    connect(form, &frmTikora::signedIn, this, &MDITikora::openEmployeeWindow);
    connect(form, &frmTikora::unloading, this, [this, form] {
        if (m_signIn == form) {
            m_signIn = nullptr;
            m_signInFrame = nullptr;
        }
        if (m_kiosk)
            keepSignInOpen();
    });

    frame->show();
    centreSignIn();
    m_ui->mdiArea->setActiveSubWindow(frame);
    form->setFocusToControlNumber();
}

void MDITikora::centreSignIn()
{
    // Whoever steps up to the kiosk finds the sign-in in the middle of the screen,
    // not in a corner of it.
    if (!m_kiosk || !m_signInFrame)
        return;
    const QSize area = m_ui->mdiArea->viewport()->size();
    const QSize frame = m_signInFrame->size();
    m_signInFrame->move(std::max(0, (area.width() - frame.width()) / 2),
                        std::max(0, (area.height() - frame.height()) / 2));
}

bool MDITikora::eventFilter(QObject *watched, QEvent *event)
{
    // The full screen arrives after the window is first shown, and the sign-in stays
    // in the middle of it.
    if (watched == m_ui->mdiArea->viewport() && event->type() == QEvent::Resize)
        centreSignIn();
    return QMainWindow::eventFilter(watched, event);
}

void MDITikora::openEmployeeWindow()
{
    if (!m_employee) {
        frmDatos *window = makeSingleWindowIfUsable(m_employee, [] { return new frmDatos(); });
        if (!window)
            return;
        m_watcher->setReturnWindow(window);
        connect(window, &frmDatos::signInRequested, this, &MDITikora::openSignIn);
        connect(window, &frmDatos::unloading, this, [this, window] {
            if (m_employee == window)
                m_employee = nullptr;
        });
    }
    m_employee->bringToFront();
}

void MDITikora::closeEvent(QCloseEvent *event)
{
    if (m_kiosk) {
        // The close box ends the kiosk's clock as "Salir" does, after the password.
        event->ignore();
        endProgram();
        return;
    }
    // Closing the frame closes the program: the sign-in window with it, and the
    // separate windows too, shown or hidden, so that nothing runs on unseen.
    m_watcher->setEnabled(false);
    closeSignIn();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window != this && (type == Qt::Window || type == Qt::Dialog))
            window->close();
    }
    event->accept();
}
