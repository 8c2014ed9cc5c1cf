#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmmenus;
}

// Help: What each menu item of the time clock shows.
class frmmenus : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmmenus(QWidget *parent = nullptr);
    ~frmmenus() override;

    // Opens the window, or brings the open one to the front.
    static frmmenus *showWindow();

private:
    std::unique_ptr<Ui::frmmenus> ui;
};
