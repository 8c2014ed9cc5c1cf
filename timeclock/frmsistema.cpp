/*
 * Builds a help window closed by Enter, Esc or its button; after that deletes it, the next
 * showWindow() call creates a new one.
 */
#include "frmsistema.h"
#include "ui_frmsistema.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmsistema::frmsistema(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmsistema>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterAndEscape);
}

frmsistema::~frmsistema() = default;

frmsistema *frmsistema::showWindow()
{
    static QPointer<frmsistema> window;
    return showSingleWindow(window, [] { return new frmsistema; });
}
