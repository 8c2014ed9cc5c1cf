#pragma once

#include <QString>

class QLineEdit;

// How a message names a text field: the label beside it, and the frame it sits
// in when the same label appears twice in a window ("Seguro Social:").
namespace FieldLabels {
QString describe(const QLineEdit *edit);
} // namespace FieldLabels
