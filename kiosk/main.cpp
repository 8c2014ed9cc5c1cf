/*
 * Starts the kiosk program: installs the Spanish translations, then shows its one window.
 */
#include "frmPortix.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Translations::installSpanish(&app);
    Portix::frmPortix window;
    window.show();
    return app.exec();
}
