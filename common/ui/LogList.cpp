#include "LogList.h"

#include <QListWidget>

namespace {
constexpr int fullLineRole = Qt::UserRole;
}

void LogList::prepare(QListWidget *list)
{
    // Every line is one line high; measuring each of thousands of lines would
    // slow every addition.
    list->setUniformItemSizes(true);
}

void LogList::append(QListWidget *list, const QString &line)
{
    auto *item = new QListWidgetItem(shownText(line));
    if (item->text() != line)
        item->setData(fullLineRole, line);
    list->addItem(item);
    list->scrollToBottom();
}

QString LogList::fullLine(const QListWidgetItem *item)
{
    const QVariant full = item->data(fullLineRole);
    return full.isValid() ? full.toString() : item->text();
}

QString LogList::shownText(const QString &line)
{
    QString shown = line.size() <= shownLength
                        ? line
                        : line.left(shownLength) + QStringLiteral("… (%1 caracteres)").arg(line.size());
    // Control characters are drawn as their pictures: a line break from a peer
    // must not pass for a log line of its own.
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return shown;
}
