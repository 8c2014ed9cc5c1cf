#pragma once

#include "ToolOutput.h"

#include <QString>

// How far a long command has come, on standard error while it is a terminal:
// rows done, of how many, and the rate, written over itself a few times a
// second and left on its own line at the end. Where standard error is no
// terminal (cron, a pipe, a file) it writes nothing, so that scripts read only
// what the command has to say.
class Progress
{
public:
    Progress(ToolOutput &io, const QString &what, qint64 total);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void advance(qint64 rows = 1);
    // Wipes the count off its line, so that a message can be written there; the
    // count comes back under it at the next update.
    void clear();
    // The last count on its line; whatever is written next starts a line of its own.
    void finish();

private:
    void show(bool last);

    QTextStream *m_err = nullptr; // nullptr when nothing is shown
    QString m_what;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_startedMs = 0;
    qint64 m_shownMs = 0;
    qsizetype m_shownLength = 0;
};
