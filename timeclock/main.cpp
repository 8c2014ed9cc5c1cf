#include "MDITikora.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Translations::installSpanish(&app);

    MDITikora mainWindow;
    mainWindow.startUp();
    return app.exec();
}
