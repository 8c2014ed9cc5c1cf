/*
 * Maps photograph numbers, counted from 1, to images compiled in as resources; the one path list
 * sets both their order and the valid range.
 */
#include "PictureList.h"

#include <QStringList>

namespace {
const QStringList &files()
{
    // Three JPEG and one bitmap, in the list's order.
    static const QStringList list = {
        QStringLiteral(":/timeclock/fotos/foto1.jpg"),
        QStringLiteral(":/timeclock/fotos/foto2.jpg"),
        QStringLiteral(":/timeclock/fotos/foto3.bmp"),
        QStringLiteral(":/timeclock/fotos/foto4.jpg"),
    };
    return list;
}
} // namespace

int PictureList::count()
{
    return int(files().size());
}

QPixmap PictureList::photo(int number)
{
    if (number < 1 || number > count())
        return QPixmap();
    return QPixmap(files().at(number - 1));
}

int PictureList::numberFromText(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // With four files "4" gives 4, while "0", "5" and "2.5" give 0, for which photo() returns a
    // null pixmap.
    return ok && number >= 1 && number <= count() ? number : 0;
}
