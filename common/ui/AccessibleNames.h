#pragma once

#include <QString>

class QWidget;

// What a screen reader says for a window's fields. Qt names a text field after the
// label whose buddy it is, but not a button or an option, and keeps the label's
// mnemonic marks and trailing blanks; so each buddy of the window is given its
// label's text, as a person reads it, for its accessible name. A field that has a
// name of its own already keeps it.
class AccessibleNames
{
public:
    static void fromBuddies(QWidget *window);
    // "&Nombre: " reads "Nombre:"; "&&" stands for one "&".
    static QString readable(const QString &labelText);
};
