/*
 * Ties four text fields to columns of Data1 and loads it; activationSteps then moves that view to
 * the signed-in employee's record, which the fields show.
 */
#include "frmHorario.h"
#include "ui_frmHorario.h"

#include "logic/VariabalesCompartidas.h"
#include "store/Schema.h"

frmHorario::frmHorario(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmHorario>())
    , Data1(Schema::datos(), RecordView::Access::ReadOnly)
{
    m_ui->setupUi(this);
    setDefaultButton(m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &QWidget::hide);

    m_data1Fields.bind(m_ui->txtEntrada, QStringLiteral("HoraEntrada"));
    m_data1Fields.bind(m_ui->txtSalida, QStringLiteral("HoraSalida"));
    m_data1Fields.bind(m_ui->txtDia1, QStringLiteral("De(día)"));
    m_data1Fields.bind(m_ui->txtDia2, QStringLiteral("A(día)"));
    load({&Data1});
}

frmHorario::~frmHorario() = default;

void frmHorario::activationSteps()
{
    // Without a match the fields would show some other employee's hours, so they are blanked.
    if (!findEmployee(Data1, VariabalesCompartidas::strNumControl))
        m_data1Fields.blank();
}
