#include "frmNumeroControl.h"
#include "ui_frmNumeroControl.h"

#include "AdminWindows.h"
#include "DatosCompartidos.h"
#include "ui/DefaultKeys.h"

frmNumeroControl::frmNumeroControl(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmNumeroControl>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new DefaultKeys(this, m_ui->cmdMostrar);
    connect(m_ui->cmdMostrar, &QPushButton::clicked, this, &frmNumeroControl::cmdMostrar_clicked);
    connect(m_ui->cmdAgregar, &QPushButton::clicked, this, &frmNumeroControl::cmdAgregar_clicked);
    // Beside the lookup, not instead of it: this window stays as it is.
    connect(m_ui->cmdBitacora, &QPushButton::clicked, this, [] { AdminWindows::showBitacora(); });
}

frmNumeroControl::~frmNumeroControl() = default;

void frmNumeroControl::cmdMostrar_clicked()
{
    DatosCompartidos::strNumControl = m_ui->txtNumeroControl->text();
    // When the record window cannot open its database this window stays, so that
    // the administrator is not left without any window.
    if (AdminWindows::showDatosPersonal())
        hide();
}

void frmNumeroControl::cmdAgregar_clicked()
{
    if (AdminWindows::showNuevoEmpleado())
        hide();
}
