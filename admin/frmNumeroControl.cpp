#include "frmNumeroControl.h"
#include "ui_frmNumeroControl.h"

#include "AdminWindows.h"
#include "DatosCompartidos.h"
#include "ui/DefaultKeys.h"

#include <QShowEvent>

frmNumeroControl::frmNumeroControl(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmNumeroControl>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new DefaultKeys(this, m_ui->cmdMostrar);
    connect(m_ui->cmdMostrar, &QPushButton::clicked, this, &frmNumeroControl::cmdMostrar_clicked);
    connect(m_ui->cmdAgregar, &QPushButton::clicked, this, &frmNumeroControl::cmdAgregar_clicked);
    connect(m_ui->cmdReporte, &QPushButton::clicked, this, &frmNumeroControl::cmdReporte_clicked);
    // Beside the lookup, not instead of it: this window stays as it is.
    connect(m_ui->cmdBitacora, &QPushButton::clicked, this, [] { AdminWindows::showBitacora(); });
}

frmNumeroControl::~frmNumeroControl() = default;

void frmNumeroControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window hidden by one of its buttons would give the focus back to that
    // button, and the number typed next would go nowhere. The number kept from
    // last time is selected, so that typing replaces it.
    m_ui->txtNumeroControl->setFocus(Qt::OtherFocusReason);
    m_ui->txtNumeroControl->selectAll();
}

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

void frmNumeroControl::cmdReporte_clicked()
{
    if (AdminWindows::showReporte())
        hide();
}
