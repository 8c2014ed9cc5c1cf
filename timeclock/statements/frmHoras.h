#pragma once

#include "StatementWindow.h"
#include "store/RecordView.h"
#include "ui/FieldBindings.h"

#include <memory>

namespace Ui {
class frmHoras;
}

// The signed-in employee's overtime of the week, as stored.
class frmHoras : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmHoras(QWidget *parent = nullptr);
    ~frmHoras() override;

protected:
    void activationSteps() override;

private:
    std::unique_ptr<Ui::frmHoras> m_ui;
    RecordView Data1; // tbHorasExtras/Sanciones
    FieldBindings m_data1Fields{&Data1};
};
