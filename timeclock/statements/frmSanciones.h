#pragma once

#include "StatementWindow.h"

#include <memory>

namespace Ui {
class frmSanciones;
}

// The weekly sanctions. Nothing records absences yet, so every field stays empty.
class frmSanciones : public StatementWindow
{
    Q_OBJECT

public:
    explicit frmSanciones(QWidget *parent = nullptr);
    ~frmSanciones() override;

protected:
    void activationSteps() override { }

private:
    void accept();

    std::unique_ptr<Ui::frmSanciones> m_ui;
};
