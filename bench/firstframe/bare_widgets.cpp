// The baseline of start-up and memory: a Qt Widgets program with one window
// and nothing of ours. With --stay it keeps running after its first frame.

#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    FirstFrame::install(stay);
    QLabel window(QStringLiteral("Hola"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
