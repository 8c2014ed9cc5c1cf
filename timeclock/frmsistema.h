#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmsistema;
}

// Help: The systems the time clock runs on.
class frmsistema : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmsistema(QWidget *parent = nullptr);
    ~frmsistema() override;

    // Opens the window, or brings the open one to the front.
    static frmsistema *showWindow();

private:
    std::unique_ptr<Ui::frmsistema> ui;
};
