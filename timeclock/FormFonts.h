#pragma once

#include <QFont>

// The faces the windows were drawn with, each followed by faces of the same
// build that Linux systems carry, so that a machine without the first still
// shows the right kind of letters.
class FormFonts
{
public:
    static QFont timesNewRoman(qreal pointSize, bool bold = false, bool italic = false);
    static QFont impact(qreal pointSize, bool bold = false);
};
