#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QListWidget;
class QTimer;

// The on-screen log of a network window, a child of its list. A line far longer
// than anything a person types (a flood of bytes from a broken or hostile peer)
// is cut short as it is added, since laying out a line of a million characters
// at every repaint would freeze the window, and control characters are shown as
// visible symbols. Only what is shown is kept: the whole line would let a peer
// fill the memory with the newest 10,000 lines of its choosing.
//
// Lines are added to the list in batches, at most once per drawInterval: each
// addition makes the list measure a line, lay itself out again and scroll, which
// cost several times a whole request of a busy peer.
class LogList : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype shownLength = 500;
    // How long a new line may wait to be shown. Ten times a second is faster than
    // anyone reads a log, and each batch costs a layout and a repaint of the list,
    // a few milliseconds however few lines it brings.
    static constexpr std::chrono::milliseconds drawInterval{100};
    // The list keeps the newest lines only: it lays all of them out again after
    // every addition, so a log left to grow all day would end up taking all the
    // time there is.
    static constexpr int keptLines = 10000;

    explicit LogList(QListWidget *list);

    void append(const QString &line);
    // Adds the waiting lines to the list now.
    void flush();
    // Every line still kept, as shown, whether already in the list or still waiting.
    QStringList lines() const;

    static QString shownText(const QString &line);

private:
    QListWidget *m_list;
    QTimer *m_flushTimer;
    QStringList m_waiting;
};
