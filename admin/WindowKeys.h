#pragma once

class QAbstractButton;
class QWidget;

// Default and cancel buttons for plain windows, which, unlike dialogs, have none:
// the keys press the button from any control of the window.
namespace WindowKeys {
void pressOnEnter(QWidget *window, QAbstractButton *button);
void pressOnEscape(QWidget *window, QAbstractButton *button);
// Places a window in the middle of the screen it is on.
void centreOnScreen(QWidget *window);
} // namespace WindowKeys
