/*
 * Shows the signed-in name whenever activationSteps runs; nothing else on the window is set here,
 * so the bonuses keep the form's own text.
 */
#include "frmBonos.h"
#include "ui_frmBonos.h"

#include "logic/VariabalesCompartidas.h"

frmBonos::frmBonos(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmBonos>())
{
    m_ui->setupUi(this);
    setDefaultButton(m_ui->cmdAcpetar);
    connect(m_ui->cmdAcpetar, &QPushButton::clicked, this, &QWidget::hide);
}

frmBonos::~frmBonos() = default;

void frmBonos::activationSteps()
{
    m_ui->txtNombre->setText(VariabalesCompartidas::strNombre);
}
