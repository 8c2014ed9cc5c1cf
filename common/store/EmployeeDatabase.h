#pragma once

#include "StoreError.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;
class RecordView;
class Store;

// The employee database both programs share: "A:\Tikora.mdb", wherever drive A:
// is mapped to, or, when the settings file names one (key url of group
// [database]), a database on a PostgreSQL server.
class EmployeeDatabase
{
public:
    static QString logicalPath(); // A:\Tikora.mdb
    static QString path();        // the local file it stands for
    static QString url();         // the server address from the settings, empty for none
    static bool usesServer();
    // Where the programs open it: the server address when there is one, the file otherwise.
    static QString location();
    // The location as messages show it, never with a password.
    static QString displayName();

    static std::unique_ptr<Store> open(StoreError *error);
    static std::unique_ptr<Store> create(StoreError *error);
    static std::unique_ptr<Store> openForCheck(StoreError *error); // see Store::openForCheck
    // For a window that is loading: on failure one message box says which file
    // or server could not be opened and what to do, and nullptr comes back.
    static std::unique_ptr<Store> openForWindow(QWidget *window);
    // Opens a loading window's record views on its store. At the first that cannot
    // open, one message box says why (under the given title) and false comes back.
    static bool openViewsForWindow(QWidget *window, Store *store, const QList<RecordView *> &views,
                                   const QString &title = QStringLiteral("Base de datos"));
    static QString cannotOpenMessage(const StoreError &error);
};
