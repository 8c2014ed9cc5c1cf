#pragma once

#include <QColor>

class QWidget;

// Fields and texts that are greyed, being out of the user's reach, yet are there
// to be read: their disabled text takes a darker grey than the style's faint one.
namespace ReadableGreyed {
inline const QColor fieldGrey{0x50, 0x50, 0x50};
inline const QColor textGrey{0x60, 0x60, 0x60};

void apply(QWidget *widget, const QColor &grey = fieldGrey);
// Every text field of the window.
void applyToFields(QWidget *window, const QColor &grey = fieldGrey);
} // namespace ReadableGreyed
