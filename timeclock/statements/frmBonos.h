#pragma once

#include "StatementWindow.h"

#include <memory>

namespace Ui {
class frmBonos;
}

// The signed-in employee's bonuses; the company pays none yet, so both read "0$".
class frmBonos : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmBonos(QWidget *parent = nullptr);
    ~frmBonos() override;

protected:
    void activationSteps() override;

private:
    std::unique_ptr<Ui::frmBonos> m_ui;
};
