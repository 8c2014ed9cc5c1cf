#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmSobre;
}

// The credits window, shared by the menus and three help topics. Enter closes
// it, Esc does not.
class frmSobre : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmSobre(QWidget *parent = nullptr);
    ~frmSobre() override;

    // Opens the window, or brings the open one to the front.
    static frmSobre *showWindow();

private:
    std::unique_ptr<Ui::frmSobre> m_ui;
};
