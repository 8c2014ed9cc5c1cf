/*
 * Builds a help window that neither Enter nor Esc closes, so a stray key cannot dismiss it;
 * showWindow() keeps to one instance.
 */
#include "frmregistro.h"
#include "ui_frmregistro.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmregistro::frmregistro(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmregistro>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::ClickOnly);
}

frmregistro::~frmregistro() = default;

frmregistro *frmregistro::showWindow()
{
    static QPointer<frmregistro> window;
    return showSingleWindow(window, [] { return new frmregistro; });
}
