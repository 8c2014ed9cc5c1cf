#pragma once

#include "StatementWindow.h"
#include "store/RecordView.h"
#include "ui/FieldBindings.h"

#include <memory>

namespace Ui {
class frmPrestaciones;
}

// The signed-in employee's benefits from the payroll record, and their total.
class frmPrestaciones : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmPrestaciones(QWidget *parent = nullptr);
    ~frmPrestaciones() override;

protected:
    void activationSteps() override;

private:
    std::unique_ptr<Ui::frmPrestaciones> m_ui;
    RecordView Data1; // tbNomina
    FieldBindings m_data1Fields{&Data1};
};
