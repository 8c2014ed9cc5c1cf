/*
 * Builds a help window closed by Enter, Esc or its button, with showWindow() as the way to reach
 * its single instance.
 */
#include "frmguia.h"
#include "ui_frmguia.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmguia::frmguia(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmguia>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterAndEscape);
}

frmguia::~frmguia() = default;

frmguia *frmguia::showWindow()
{
    static QPointer<frmguia> window;
    return showSingleWindow(window, [] { return new frmguia; });
}
