#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmguia;
}

// Help: A first walk through the time clock.
class frmguia : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmguia(QWidget *parent = nullptr);
    ~frmguia() override;

    // Opens the window, or brings the open one to the front.
    static frmguia *showWindow();

private:
    std::unique_ptr<Ui::frmguia> ui;
};
