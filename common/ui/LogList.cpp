#include "LogList.h"

#include <QListWidget>
#include <QTimer>

LogList::LogList(QListWidget *list)
    : QObject(list)
    , m_list(list)
    , m_flushTimer(new QTimer(this))
{
    // Every line is one line high; measuring each of thousands of lines would
    // slow every layout.
    m_list->setUniformItemSizes(true);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(drawInterval);
    connect(m_flushTimer, &QTimer::timeout, this, &LogList::flush);
}

void LogList::append(const QString &line)
{
    // A flood between two batches keeps no more lines waiting than the list keeps.
    if (m_waiting.size() == keptLines)
        m_waiting.removeFirst();
    m_waiting << shownText(line);
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void LogList::flush()
{
    m_flushTimer->stop();
    if (m_waiting.isEmpty())
        return;
    m_list->setUpdatesEnabled(false);
    // The oldest lines go before the new ones come, so that none is laid out only
    // to be dropped.
    const int excess = m_list->count() + int(m_waiting.size()) - keptLines;
    if (excess > 0)
        m_list->model()->removeRows(0, excess);
    // Inserted as one block of rows: row by row, the list's model told its view
    // and selection of every row on its own.
    m_list->addItems(m_waiting);
    m_waiting.clear();
    m_list->scrollToBottom();
    m_list->setUpdatesEnabled(true);
}

QStringList LogList::lines() const
{
    QStringList all;
    all.reserve(m_list->count() + m_waiting.size());
    for (int i = 0; i < m_list->count(); ++i)
        all << m_list->item(i)->text();
    all << m_waiting;
    if (all.size() > keptLines)
        all.remove(0, all.size() - keptLines);
    return all;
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
