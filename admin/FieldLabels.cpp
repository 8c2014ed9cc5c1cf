/*
 * Names a field after the label whose buddy it is, or after its object name when no label has it
 * as buddy.
 */
#include "FieldLabels.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

QString FieldLabels::describe(const QLineEdit *edit)
{
    QString name = edit->objectName();
    for (const QLabel *label : edit->window()->findChildren<QLabel *>()) {
        if (label->buddy() == edit) {
            name = label->text();
            break;
        }
    }
    // "&Calle:" inside a frame titled "Domicilio" becomes "Calle (Domicilio)".
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (const auto *frame = qobject_cast<const QGroupBox *>(edit->parentWidget()))
        name += QStringLiteral(" (%1)").arg(frame->title());
    return name;
}
