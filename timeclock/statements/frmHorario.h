/*
 * Declares a window that shows one read-only record through bound text fields.
 */
#pragma once

#include "StatementWindow.h"
#include "store/RecordView.h"
#include "ui/FieldBindings.h"

#include <memory>

namespace Ui {
class frmHorario;
}

// The signed-in employee's working hours and days.
class frmHorario : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmHorario(QWidget *parent = nullptr);
    ~frmHorario() override;

protected:
    void activationSteps() override;

private:
    std::unique_ptr<Ui::frmHorario> m_ui;
    RecordView Data1; // tbDatos, read-only
    // Takes the address of Data1, so it is declared after it and destroyed first.
    FieldBindings m_data1Fields{&Data1};
};
