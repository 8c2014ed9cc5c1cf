#pragma once

#include <QString>

#include <chrono>

class QListWidget;
class QListWidgetItem;

// The on-screen logs of the network windows. A line far longer than anything a
// person types (a flood of bytes from a broken or hostile peer) is shown cut
// short, since laying out a line of a million characters at every repaint would
// freeze the window, and control characters are shown as visible symbols; the
// item still holds the whole line as it came.
class LogList
{
public:
    static constexpr qsizetype shownLength = 500;
    // How long a new line may wait to be drawn, so that a burst of lines costs one
    // repaint: under two frames.
    static constexpr std::chrono::milliseconds drawInterval{30};

    static void prepare(QListWidget *list);
    static void append(QListWidget *list, const QString &line);
    static QString fullLine(const QListWidgetItem *item);
    static QString shownText(const QString &line);
};
