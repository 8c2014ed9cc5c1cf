/*
 * Builds a help window that Enter, Esc or its button closes; the static QPointer in showWindow()
 * turns null once closing has deleted it.
 */
#include "frmbusqueda.h"
#include "ui_frmbusqueda.h"

#include "ui/SingleWindow.h"

#include <QPointer>

frmbusqueda::frmbusqueda(QWidget *parent)
    : FixedTextWindow(parent)
    , ui(std::make_unique<Ui::frmbusqueda>())
{
    ui->setupUi(this);
    setCloseButton(ui->cmdAceptar, CloseKeys::EnterAndEscape);
}

frmbusqueda::~frmbusqueda() = default;

frmbusqueda *frmbusqueda::showWindow()
{
    static QPointer<frmbusqueda> window;
    return showSingleWindow(window, [] { return new frmbusqueda; });
}
