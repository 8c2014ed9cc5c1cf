#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmquees;
}

// Help: What the time clock is and what it offers.
class frmquees : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmquees(QWidget *parent = nullptr);
    ~frmquees() override;

    // Opens the window, or brings the open one to the front.
    static frmquees *showWindow();

private:
    std::unique_ptr<Ui::frmquees> ui;
};
