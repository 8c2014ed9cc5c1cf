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
    if (line.size() > shownLength)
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
    if (line.size() <= shownLength)
        return line;
    return line.left(shownLength) + QStringLiteral("… (%1 caracteres)").arg(line.size());
}
