#pragma once

#include <QString>

// Why the store refused something: the table, the field when one field is to
// blame, and the reason in words.
struct StoreError
{
    QString table;
    QString field;
    QString reason;
    // The database could not be reached (a server that is down, or a connection
    // that broke), so the operation may work later; it was not refused by the
    // store's rules, and a window can say so. Nothing was stored, except when the
    // line broke while a change was being confirmed: the reason then says to check.
    bool unavailable = false;
    // Refused because a record with the same key is already stored (a unique
    // index): the one refusal that means the thing asked for is already on file.
    bool duplicate = false;
    // The file system refused (a missing permission, a read-only file system),
    // not the database: the reason says which file and what to do.
    bool refused = false;

    bool isSet() const { return !reason.isEmpty(); }
    void clear() { *this = StoreError(); }
    // One Spanish sentence for a message box.
    QString message() const;
};
