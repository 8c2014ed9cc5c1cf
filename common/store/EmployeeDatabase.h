#pragma once

#include "StoreError.h"

#include <QString>

#include <memory>

class QWidget;
class Store;

// The employee database both programs share, "A:\Tikora.mdb", wherever drive A:
// is mapped to.
class EmployeeDatabase
{
public:
    static QString logicalPath(); // A:\Tikora.mdb
    static QString path();        // the local file it stands for

    static std::unique_ptr<Store> open(StoreError *error);
    // For a window that is loading: on failure one message box says which file
    // could not be opened and how to create it, and nullptr comes back.
    static std::unique_ptr<Store> openForWindow(QWidget *window);
    static QString cannotOpenMessage(const StoreError &error);
};
