/*
 * Converts a set of named values field by field, as the table's definition in Schema says, and
 * gives back all of them or none. The first unknown field or failed conversion ends the work, with
 * the table, the field and the reason in the error.
 */
#include "RecordConversion.h"

#include "store/FieldConversion.h"
#include "store/Schema.h"

#include <QLocale>

std::optional<QHash<QString, QVariant>> RecordConversion::toStorage(const QString &table,
                                                                    const QHash<QString, QVariant> &given,
                                                                    StoreError *error)
{
    const TableDef *def = Schema::table(table);
    if (!def) {
        *error = StoreError{table, QString(), QStringLiteral("la tabla no existe")};
        return std::nullopt;
    }
    QHash<QString, QVariant> stored;
    // A QHash has no fixed order, so with several bad fields any one may be the one reported.
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const FieldDef *field = def->field(it.key());
        if (!field) {
            *error = StoreError{table, it.key(), QStringLiteral("el campo no existe")};
            return std::nullopt;
        }
        QString reason;
        const auto value = FieldConversion::toStorage(field->kind, it.value(), &reason, QLocale::c());
        if (!value) {
            *error = StoreError{table, it.key(), reason};
            return std::nullopt;
        }
        stored.insert(it.key(), *value);
    }
    return stored;
}
