/*
 * Ties three text fields to columns of Data1, then on activationSteps writes the name and looks up
 * the signed-in employee's overtime record.
 */
#include "frmHoras.h"
#include "ui_frmHoras.h"

#include "logic/VariabalesCompartidas.h"
#include "store/Schema.h"

frmHoras::frmHoras(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmHoras>())
    , Data1(Schema::horasExtras(), RecordView::Access::ReadWrite)
{
    m_ui->setupUi(this);
    setDefaultButton(m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &QWidget::hide);

    m_data1Fields.bind(m_ui->txtHoras, QStringLiteral("TotalHrsExtraTrab"));
    // The widget names differ from the columns: txtPago shows the hourly rate CostoHora, and
    // txtComisiones the stored sum TotalPagar.
    m_data1Fields.bind(m_ui->txtPago, QStringLiteral("CostoHora"));
    m_data1Fields.bind(m_ui->txtComisiones, QStringLiteral("TotalPagar"));
    load({&Data1});
}

frmHoras::~frmHoras() = default;

void frmHoras::activationSteps()
{
    m_ui->txtNombre->setText(VariabalesCompartidas::strNombre);
    // The stored pay is shown as it is, not recomputed from hours and rate.
    if (!findEmployee(Data1, VariabalesCompartidas::strNumControl))
        m_data1Fields.blank();
}
