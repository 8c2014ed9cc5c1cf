#pragma once

#include <QSize>

class QWidget;

// Where a top-level window stands. The time clock gives its window sizes as outer
// sizes, title bar and borders included, in twips (15 to a pixel at 96 dots per inch).
class WindowGeometry
{
public:
    static constexpr int twipsPerPixel = 15;
    static QSize fromTwips(int width, int height);

    // Sizes a top-level window so that its frame has the given size. Until a
    // window manager has framed the window, a usual frame is assumed.
    static void setOuterSize(QWidget *window, const QSize &outer);
    // Puts the window's frame, what the user sees of it, in the middle of the
    // screen it is on.
    static void centreOnScreen(QWidget *window);
};
