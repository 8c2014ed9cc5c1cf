#pragma once

#include "store/StoreError.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// Values the tool writes (texts, numbers with '.' as decimal separator, QTime,
// double) in the stored form of their table's fields. The tool's own data and
// files are not regional, so conversion uses the C locale.
class RecordConversion
{
public:
    static std::optional<QHash<QString, QVariant>> toStorage(const QString &table,
                                                             const QHash<QString, QVariant> &given,
                                                             StoreError *error);
};
