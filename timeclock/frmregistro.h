#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmregistro;
}

// Help: How an entry or an exit is registered. Only a click on its button closes it.
class frmregistro : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmregistro(QWidget *parent = nullptr);
    ~frmregistro() override;

    // Opens the window, or brings the open one to the front.
    static frmregistro *showWindow();

private:
    std::unique_ptr<Ui::frmregistro> ui;
};
