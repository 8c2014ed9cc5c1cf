#pragma once

#include <QPixmap>
#include <QString>

// The employees' photographs, numbered from 1 in the list's order, compiled into
// the program. An employee record names its photograph by that number.
class PictureList
{
public:
    static int count();
    // The photograph with that number, or a null pixmap when there is none.
    static QPixmap photo(int number);
    // The number a record's text names: a whole number within the list, or 0.
    static int numberFromText(const QString &text);
};
