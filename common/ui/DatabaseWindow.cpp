/*
 * Opens the employee database, and the record views on it, for a window, and turns a failure into
 * a message box. Windows of the time clock go through a variant that also consults the clock
 * journal's forwarder and reports each outcome back to it, so that one failed contact can spare
 * the next call a wait.
 */
#include "DatabaseWindow.h"

#include "MessageBox.h"
#include "journal/ClockJournal.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Store.h"

std::unique_ptr<Store> DatabaseWindow::open(QWidget *window)
{
    StoreError error;
    std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store)
        MessageBox::show(window, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                         EmployeeDatabase::cannotOpenMessage(error));
    return store;
}

std::unique_ptr<Store> DatabaseWindow::openUnlessAway(QWidget *window, bool *away)
{
    *away = false;
    ClockJournal *journal = ClockJournal::current();
    // A server that did not answer a moment ago is not waited for again: each
    // try can take the connection's whole timeout.
    if (journal && journal->forwarder().recentlyAway()) {
        *away = true;
        return nullptr;
    }
    StoreError error;
    std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (store) {
        if (journal)
            journal->forwarder().contactSucceeded();
        return store;
    }
    // Only an unavailable database with a journal present counts as away; other errors, or having
    // no journal, lead to the message box with away left false.
    if (error.unavailable && journal) {
        journal->forwarder().contactFailed();
        *away = true;
        return nullptr;
    }
    MessageBox::show(window, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                     EmployeeDatabase::cannotOpenMessage(error));
    return nullptr;
}

bool DatabaseWindow::openViews(QWidget *window, Store *store, const QList<RecordView *> &views,
                               const QString &title)
{
    // Views open in list order, and the first failure leaves those after it untried.
    for (RecordView *view : views) {
        if (!view->open(store)) {
            MessageBox::show(window, MessageBox::Icon::Critical, title,
                             EmployeeDatabase::cannotOpenMessage(view->lastError()));
            return false;
        }
    }
    return true;
}
