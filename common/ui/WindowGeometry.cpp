/*
 * Converts between a window's frame and the inner size that resize takes. Sizing and centring both
 * use frameMargins and so assume the same frame; centring works from the present size, so a window
 * is sized first.
 */
#include "WindowGeometry.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QMargins frameMargins(const QWidget *window)
{
    if (const QWindow *handle = window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    // Borders of 4 pixels and a title bar of 23.
    return QMargins(4, 27, 4, 4);
}
} // namespace

QSize WindowGeometry::fromTwips(int width, int height)
{
    // Integer division drops the remainder: 4815 and 4820 twips both give 321 pixels.
    return QSize(width / twipsPerPixel, height / twipsPerPixel);
}

void WindowGeometry::setOuterSize(QWidget *window, const QSize &outer)
{
    const QMargins margins = frameMargins(window);
    // With the assumed frame, an outer 400 x 300 leaves 392 x 269 inside.
    window->resize(outer.width() - margins.left() - margins.right(),
                   outer.height() - margins.top() - margins.bottom());
}

void WindowGeometry::centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QSize outer = window->size().grownBy(margins);
    const QRect area = screen->availableGeometry();
    // For a top-level window move places the frame's corner, hence the outer size here.
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}
