// The administrator's start-up as its main.cpp makes it, ending at the first frame.

#include "FirstFrame.h"

#include "AdminWindows.h"
#include "mdiAdministrador.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame::install();
    Translations::installSpanish(&app);

    int result = 0;
    {
        mdiAdministrador window;
        window.showMaximized();
        result = app.exec();
    }
    AdminWindows::discardAll();
    return result;
}
