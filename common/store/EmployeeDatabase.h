#pragma once

#include "StoreError.h"

#include <QString>

#include <memory>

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
    // Why it could not be opened, which file or server, and what to do: the text a
    // window's message box and the tool show alike.
    static QString cannotOpenMessage(const StoreError &error);
};
