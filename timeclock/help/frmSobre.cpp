/*
 * Fills the credits window from its form and keeps a single instance of it behind showWindow().
 */
#include "frmSobre.h"
#include "ui_frmSobre.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmSobre::frmSobre(QWidget *parent)
    : FixedTextWindow(parent)
    , m_ui(std::make_unique<Ui::frmSobre>())
{
    m_ui->setupUi(this);
    setCloseButton(m_ui->cmdAceptar, CloseKeys::EnterOnly);
}

// Defined here because unique_ptr needs the complete Ui::frmSobre to delete it.
frmSobre::~frmSobre() = default;

frmSobre *frmSobre::showWindow()
{
    static QPointer<frmSobre> window;
    return showSingleWindow(window, [] { return new frmSobre; });
}
