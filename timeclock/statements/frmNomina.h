#pragma once

#include "StatementWindow.h"
#include "store/RecordView.h"
#include "ui/FieldBindings.h"

#include <memory>

namespace Ui {
class frmNomina;
}

// The signed-in employee's weekly payroll statement: salary, extras, deductions,
// a tax of 15 % of the salary and the total to pay. The computed tax goes into
// the employee's payroll record by write-back, before the next find and when
// the window is closed.
class frmNomina : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmNomina(QWidget *parent = nullptr);
    ~frmNomina() override;

protected:
    void activationSteps() override;

private:
    void alignFigures();
    void showNoPayroll();

    std::unique_ptr<Ui::frmNomina> m_ui;
    RecordView Data1; // tbHorasExtras/Sanciones: the week
    FieldBindings m_data1Fields{&Data1};
    RecordView Data2; // tbNomina: every figure
    FieldBindings m_data2Fields{&Data2};
};
