// The kiosk's start-up as its main.cpp makes it, ending at the first frame.

#include "FirstFrame.h"

#include "frmPortix.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame::install();
    Translations::installSpanish(&app);
    Portix::frmPortix window;
    window.show();
    return app.exec();
}
