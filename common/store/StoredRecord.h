#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// One record as the store keeps it: its place in the table and its values in
// their stored form (see FieldConversion). Fields with no value are absent or null.
struct StoredRecord
{
    qint64 key = -1;
    QHash<QString, QVariant> values;

    bool isValid() const { return key >= 0; }
};
