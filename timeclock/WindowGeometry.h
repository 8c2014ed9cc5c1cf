#pragma once

#include <QSize>

class QWidget;

// Window sizes of the time clock are outer sizes, title bar and borders included,
// given in twips (15 to a pixel at 96 dots per inch).
class WindowGeometry
{
public:
    static constexpr int twipsPerPixel = 15;
    static QSize fromTwips(int width, int height);

    // Sizes a top-level window so that its frame has the given size. Until a
    // window manager has framed the window, a usual frame is assumed.
    static void setOuterSize(QWidget *window, const QSize &outer);
    // Puts the window's frame in the middle of the screen it is on.
    static void centerOnScreen(QWidget *window);
};
