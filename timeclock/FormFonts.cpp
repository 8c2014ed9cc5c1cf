/*
 * Builds each font from an ordered list of families, of which Qt takes the first one installed.
 */
#include "FormFonts.h"

#include <QStringList>

QFont FormFonts::timesNewRoman(qreal pointSize, bool bold, bool italic)
{
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
    // Steers Qt's choice to a serif face when no listed family is installed.
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont FormFonts::impact(qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Impact"), QStringLiteral("Haettenschweiler"),
                      QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Takes fractions of a point, but must be above zero: Qt ignores any other size.
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(false); // not taken over from a window written in italics
    return font;
}
