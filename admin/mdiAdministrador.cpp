#include "mdiAdministrador.h"
#include "ui_mdiAdministrador.h"

#include "AdminWindows.h"
#include "SERVIDOR.h"
#include "frmPortix.h"
#include "ui/EndAtOnce.h"
#include "ui/SingleWindow.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

mdiAdministrador::mdiAdministrador(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::mdiAdministrador>())
{
    m_ui->setupUi(this);

    // The work area wears the colour of menu text, as the window always has.
    m_ui->mdiArea->setBackground(QApplication::palette("QMenu").color(QPalette::WindowText));

    // Designer gives separators no name; this one keeps the name it is known by.
    auto *separador = new QAction(this);
    separador->setObjectName(QStringLiteral("separador"));
    separador->setSeparator(true);
    m_ui->mnuArchivo->insertAction(m_ui->mnuSalir, separador);

    connect(m_ui->mnuAdministrador, &QAction::triggered, this, &mdiAdministrador::openAdministrador);
    connect(m_ui->mnuSalir, &QAction::triggered, this, [] { EndAtOnce::endProgram(); });
    connect(m_ui->mnuInternet, &QAction::triggered, this, &mdiAdministrador::openServidor);
    connect(m_ui->mnuEmpresa, &QAction::triggered, this, &mdiAdministrador::openPortix);
}

mdiAdministrador::~mdiAdministrador() = default;

void mdiAdministrador::openAdministrador()
{
    AdminWindows::showContrasena();
}

void mdiAdministrador::openServidor()
{
    // Without the password; a second choice only brings the open window forward.
    static QPointer<SERVIDOR> servidor;
    showSingleWindow(servidor, [] { return new SERVIDOR(queryPort); });
}

void mdiAdministrador::openPortix()
{
    // Without the password; a second choice only brings the open desk forward
    // and leaves its port as it is.
    static QPointer<frmPortix> portix;
    showSingleWindow(portix, [] { return new frmPortix; });
}
