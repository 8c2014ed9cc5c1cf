/*
 * Builds the application object before any window, as Qt requires, then runs the event loop.
 */
#include "cliente.h"

#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliente"));
    Translations::installSpanish(&app);

    cliente window;
    window.show();
    return app.exec();
}
