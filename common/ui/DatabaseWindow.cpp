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
    StoreError error;
    std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (store)
        return store;
    if (error.unavailable && ClockJournal::current()) {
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
    for (RecordView *view : views) {
        if (!view->open(store)) {
            MessageBox::show(window, MessageBox::Icon::Critical, title,
                             EmployeeDatabase::cannotOpenMessage(view->lastError()));
            return false;
        }
    }
    return true;
}
