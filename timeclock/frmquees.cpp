/*
 * Builds a help window that Enter, Esc or its button closes, remembered between calls of
 * showWindow() by a self-clearing static QPointer.
 */
#include "frmquees.h"
#include "ui_frmquees.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmquees::frmquees(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmquees>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterAndEscape);
}

frmquees::~frmquees() = default;

frmquees *frmquees::showWindow()
{
    static QPointer<frmquees> window;
    return showSingleWindow(window, [] { return new frmquees; });
}
