#pragma once

#include <QString>

// Why the store refused something: the table, the field when one field is to
// blame, and the reason in words.
struct StoreError
{
    QString table;
    QString field;
    QString reason;

    bool isSet() const { return !reason.isEmpty(); }
    void clear() { *this = StoreError(); }
    // One Spanish sentence for a message box.
    QString message() const;
};
