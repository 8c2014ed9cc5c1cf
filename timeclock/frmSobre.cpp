/*
 * Builds a fixed-text window that Enter or its button closes but Esc does not, and showWindow()
 * keeps to one instance.
 */
#include "frmSobre.h"
#include "ui_frmSobre.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmSobre::frmSobre(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmSobre>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterOnly);
}

frmSobre::~frmSobre() = default;

frmSobre *frmSobre::showWindow()
{
    static QPointer<frmSobre> window;
    return showSingleWindow(window, [] { return new frmSobre; });
}
