#pragma once

#include "FixedTextWindow.h"

#include <memory>

namespace Ui {
class frmbusqueda;
}

// Help: Where employees find their own figures.
class frmbusqueda : public FixedTextWindow
{
    Q_OBJECT

public:
    explicit frmbusqueda(QWidget *parent = nullptr);
    ~frmbusqueda() override;

    // Opens the window, or brings the open one to the front.
    static frmbusqueda *showWindow();

private:
    std::unique_ptr<Ui::frmbusqueda> ui;
};
