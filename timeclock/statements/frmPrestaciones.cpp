/*
 * Shows five benefit figures of the signed-in employee and adds them up. Finding the record fills
 * the bound fields, and the total is then computed from their text, so the find has to come first.
 */
#include "frmPrestaciones.h"
#include "ui_frmPrestaciones.h"

#include "logic/StatementMoney.h"
#include "logic/VariabalesCompartidas.h"
#include "store/Schema.h"

frmPrestaciones::frmPrestaciones(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmPrestaciones>())
    , Data1(Schema::nomina(), RecordView::Access::ReadWrite)
{
    m_ui->setupUi(this);
    setDefaultButton(m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &QWidget::hide);

    m_data1Fields.bind(m_ui->txtSeguro, QStringLiteral("SeguroSocial"));
    m_data1Fields.bind(m_ui->txtCafeteria, QStringLiteral("ServCafeteria"));
    // txtCaja shows the column FondoAhorros, the one frmNomina shows in txtFondo.
    m_data1Fields.bind(m_ui->txtCaja, QStringLiteral("FondoAhorros"));
    m_data1Fields.bind(m_ui->txtAfore, QStringLiteral("Afore"));
    m_data1Fields.bind(m_ui->txtVales, QStringLiteral("Vales"));
    load({&Data1});
}

frmPrestaciones::~frmPrestaciones() = default;

void frmPrestaciones::activationSteps()
{
    const bool found = findEmployee(Data1, VariabalesCompartidas::strNumControl);
    m_ui->txtNombre->setText(VariabalesCompartidas::strNombre);
    if (!found) {
        // Show none of the record the view stays on.
        m_data1Fields.blank();
        // txtTotal is bound to no column, so blank() does not reach it.
        m_ui->txtTotal->clear();
        return;
    }
    const auto total =
        StatementMoney::sum({m_ui->txtSeguro->text(), m_ui->txtCafeteria->text(),
                             m_ui->txtCaja->text(), m_ui->txtAfore->text(), m_ui->txtVales->text()});
    // sum can come back without a value; the total is then emptied, so the previous employee's
    // does not stay.
    m_ui->txtTotal->setText(total ? total->toText() : QString());
}
