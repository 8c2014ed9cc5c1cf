// A second time clock in a process of its own: it opens the employee window for
// the control number it is given, selects the entry or the exit, says "listo",
// waits for a line on its input, presses "Registrar" and prints what happened:
// "registrado", or the text of the message box that came up.

#include "employee/frmDatos.h"
#include "logic/VariabalesCompartidas.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3
        || (args.at(2) != QLatin1String("entrada") && args.at(2) != QLatin1String("salida"))) {
        std::fprintf(stderr, "uso: registerpeer NUMERO entrada|salida\n");
        return 2;
    }
    MessageBox::setTestMode(true);
    VariabalesCompartidas::strNumControl = args.at(1);

    auto *window = new frmDatos();
    if (!window->isUsable()) {
        std::printf("sin base de datos\n");
        return 1;
    }
    window->bringToFront();
    const QString option = args.at(2) == QLatin1String("entrada") ? QStringLiteral("optEntrada")
                                                                  : QStringLiteral("optSalida");
    window->findChild<QRadioButton *>(option)->click();
    std::printf("listo\n");
    std::fflush(stdout);

    std::string line;
    std::getline(std::cin, line);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdRegistrar")), Qt::LeftButton);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    if (shown.isEmpty())
        std::printf("registrado\n");
    for (const MessageBox::Shown &box : shown)
        std::printf("%s\n", qPrintable(box.text));
    std::fflush(stdout);
    delete window;
    return 0;
}
