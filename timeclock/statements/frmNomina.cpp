#include "frmNomina.h"
#include "ui_frmNomina.h"

#include "logic/StatementMoney.h"
#include "logic/VariabalesCompartidas.h"
#include "store/Schema.h"

frmNomina::frmNomina(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmNomina>())
    , Data1(Schema::horasExtras(), RecordView::Access::ReadWrite)
    , Data2(Schema::nomina(), RecordView::Access::ReadWrite)
{
    m_ui->setupUi(this);
    alignFigures();
    setDefaultButton(m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &QWidget::hide);

    m_data1Fields.bind(m_ui->Text2, QStringLiteral("Semana"));
    m_data2Fields.bind(m_ui->txtSueldo, QStringLiteral("SalarioSemanal"));
    m_data2Fields.bind(m_ui->Text1, QStringLiteral("PrimaVacacional"));
    m_data2Fields.bind(m_ui->txtHoras, QStringLiteral("HorasExtra"));
    m_data2Fields.bind(m_ui->txtSeguro, QStringLiteral("SeguroSocial"));
    m_data2Fields.bind(m_ui->txtCafeteria, QStringLiteral("ServCafeteria"));
    m_data2Fields.bind(m_ui->txtFondo, QStringLiteral("FondoAhorros"));
    m_data2Fields.bind(m_ui->txtAfore, QStringLiteral("Afore"));
    m_data2Fields.bind(m_ui->txtVales, QStringLiteral("Vales"));
    m_data2Fields.bind(m_ui->txtImpuestos, QStringLiteral("Impuestos"));
    load({&Data1, &Data2});
}

frmNomina::~frmNomina() = default;

void frmNomina::alignFigures()
{
    // Each frame lays out its own rows; one label width puts every figure of the
    // statement in one column.
    const QList<QLabel *> labels = {
        m_ui->lblSueldo, m_ui->lblBonos, m_ui->lblHoras, m_ui->lblSeguro,    m_ui->lblCafeteria,
        m_ui->lblFondo,  m_ui->lblAfore, m_ui->lblVales, m_ui->lblImpuestos, m_ui->lblTotal};
    int width = 0;
    for (const QLabel *label : labels)
        width = qMax(width, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setMinimumWidth(width);
}

void frmNomina::showNoPayroll()
{
    // The view stays on someone else's record: show none of it, and leave the
    // tax unchanged so that nothing is written into that record.
    m_data2Fields.blank();
    m_ui->txtTotal->clear();
}

void frmNomina::activationSteps()
{
    const QString &numControl = VariabalesCompartidas::strNumControl;
    if (!findEmployee(Data1, numControl))
        m_data1Fields.blank();
    // The find writes the tax shown for the previous employee into that
    // employee's record before it moves on.
    const bool found = findEmployee(Data2, numControl);
    m_ui->txtNombre->setText(VariabalesCompartidas::strNombre);
    if (!found) {
        showNoPayroll();
        return;
    }

    const auto payroll = StatementMoney::payroll({m_ui->txtSueldo->text(), m_ui->Text1->text(),
                                                  m_ui->txtHoras->text(), m_ui->txtVales->text(),
                                                  m_ui->txtAfore->text(), m_ui->txtSeguro->text(),
                                                  m_ui->txtFondo->text(), m_ui->txtCafeteria->text()});
    if (!payroll) {
        // No tax and no total rather than wrong ones; the stored tax stays as it is.
        m_data2Fields.blank(m_ui->txtImpuestos);
        m_ui->txtTotal->clear();
        return;
    }
    m_ui->txtImpuestos->setText(payroll->tax);
    m_ui->txtTotal->setText(payroll->total);
}
