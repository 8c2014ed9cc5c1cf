/*
 * Puts the translations and the icon in place before the main window is built, then runs the event
 * loop.
 */
#include "MDITikora.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Translations::installSpanish(&app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/timeclock/Image1.png")));

    MDITikora mainWindow;
    mainWindow.startUp();
    return app.exec();
}
