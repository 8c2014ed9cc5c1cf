/*
 * Builds a help window whose button also answers Enter and Esc; showWindow() creates it without a
 * parent, so closing deletes it.
 */
#include "frmmenus.h"
#include "ui_frmmenus.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmmenus::frmmenus(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmmenus>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterAndEscape);
}

frmmenus::~frmmenus() = default;

frmmenus *frmmenus::showWindow()
{
    static QPointer<frmmenus> window;
    return showSingleWindow(window, [] { return new frmmenus; });
}
