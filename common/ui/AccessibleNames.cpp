/*
 * Gives the buddies of a window's labels an accessible name taken from the label text, once
 * readable() has removed the mnemonic marks.
 */
#include "AccessibleNames.h"

#include <QLabel>
#include <QWidget>

void AccessibleNames::fromBuddies(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        QWidget *buddy = label->buddy();
        // Where several labels share a buddy, the first with readable text names it.
        if (buddy && buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(readable(label->text()));
    }
}

QString AccessibleNames::readable(const QString &labelText)
{
    QString text;
    text.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // A mark is dropped and the character after it kept as it is, "&" included.
        if (labelText.at(i) == QLatin1Char('&') && ++i == labelText.size())
            break;
        text += labelText.at(i);
    }
    return text.trimmed();
}
