// The query client's start-up as its main.cpp makes it, ending at the first frame.

#include "FirstFrame.h"

#include "cliente.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame::install();
    QApplication::setApplicationName(QStringLiteral("cliente"));
    Translations::installSpanish(&app);

    cliente window;
    window.show();
    return app.exec();
}
