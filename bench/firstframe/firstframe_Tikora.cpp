// The time clock's start-up as its main.cpp makes it, ending at the first frame.

#include "FirstFrame.h"

#include "MDITikora.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstFrame::install();
    Translations::installSpanish(&app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/timeclock/Image1.png")));

    MDITikora mainWindow;
    mainWindow.startUp();
    return app.exec();
}
