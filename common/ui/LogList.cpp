#include "LogList.h"

#include <QListWidget>
#include <QTimer>

namespace {
constexpr int fullLineRole = Qt::UserRole;
const char *const drawingHeldProperty = "tikoraLogDrawingHeld";
}

void LogList::prepare(QListWidget *list)
{
    // Every line is one line high; measuring each of thousands of lines would
    // slow every addition.
    list->setUniformItemSizes(true);
    // The list lays out all its lines again after each added line; in batches
    // that costs a batch per turn of the event loop, not the whole log, however
    // long the log has grown.
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(64);
}

void LogList::append(QListWidget *list, const QString &line)
{
    auto *item = new QListWidgetItem(shownText(line));
    if (item->text() != line)
        item->setData(fullLineRole, line);
    list->addItem(item);
    // Drawing the visible lines, and laying out every line of the list again for
    // the scroll to the end, cost a hundred times more than adding one, and a busy
    // peer adds two lines per request: lines that come close together are laid
    // out, scrolled to and drawn together, once per drawInterval.
    if (list->property(drawingHeldProperty).toBool())
        return;
    list->setProperty(drawingHeldProperty, true);
    list->setUpdatesEnabled(false);
    QTimer::singleShot(drawInterval, list, [list] {
        list->setProperty(drawingHeldProperty, false);
        list->scrollToBottom();
        list->setUpdatesEnabled(true);
    });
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
