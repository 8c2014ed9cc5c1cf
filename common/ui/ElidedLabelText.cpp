#include "ElidedLabelText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSizePolicy>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {
const QChar ellipsis(0x2026);
}

ElidedLabelText::ElidedLabelText(QLabel *label)
    : QObject(label)
    , m_label(label)
    , m_text(label->text())
{
    // The label takes the width its window gives it and asks for none of its own.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setMinimumWidth(0);
    label->installEventFilter(this);
}

void ElidedLabelText::setText(const QString &text)
{
    m_text = text.left(keptLength);
    if (text.size() > keptLength)
        m_text += ellipsis;
    fit();
}

bool ElidedLabelText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void ElidedLabelText::fit()
{
    const QRect room = m_label->contentsRect();
    const QFontMetrics metrics(m_label->font());
    const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap | int(m_label->alignment()), m_text);
    if (room.isEmpty() || (needed.height() <= room.height() && needed.width() <= room.width())) {
        m_label->setText(m_text);
        m_label->setToolTip(QString());
        return;
    }

    // A label breaks its lines at blanks only, so a word wider than the label would
    // still be cut off at its edge: the lines are broken here, anywhere if need be,
    // as many as the label's height holds, the last one ending in "…".
    QTextOption option(m_label->alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(m_text, m_label->font());
    layout.setTextOption(option);
    const int lineCount = std::max(1, room.height() / metrics.lineSpacing());
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < lineCount; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        if (i == lineCount - 1) {
            lines << metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, room.width());
        } else {
            lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    m_label->setText(lines.join(QLatin1Char('\n')));
    m_label->setToolTip(m_text);
}
