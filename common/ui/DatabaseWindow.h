#pragma once

#include <QList>
#include <QString>

#include <memory>

class QWidget;
class RecordView;
class Store;

// The one message a window shows when the employee database cannot be opened:
// which file or server, why, and what to do, in one message box.
class DatabaseWindow
{
public:
    // For a window that is loading: on failure the message box is shown and
    // nullptr comes back.
    static std::unique_ptr<Store> open(QWidget *window);
    // The same for a window of the time clock, which works from the clock's own
    // file while its server is away: then nothing is shown, nullptr comes back
    // and away is set.
    static std::unique_ptr<Store> openUnlessAway(QWidget *window, bool *away);
    // Opens a loading window's record views on its store. At the first that cannot
    // open, the message box says why (under the given title) and false comes back.
    static bool openViews(QWidget *window, Store *store, const QList<RecordView *> &views,
                          const QString &title = QStringLiteral("Base de datos"));
};
