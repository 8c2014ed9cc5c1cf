/*
 * Changes the Text colour in the palette's Disabled group only, leaving the enabled look alone.
 */
#include "ReadableGreyed.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

void ReadableGreyed::apply(QWidget *widget, const QColor &grey)
{
    QPalette greyed = widget->palette();
    greyed.setColor(QPalette::Disabled, QPalette::Text, grey);
    widget->setPalette(greyed);
}

void ReadableGreyed::applyToFields(QWidget *window, const QColor &grey)
{
    // The search includes nested children, but not fields created later.
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        apply(field, grey);
}
