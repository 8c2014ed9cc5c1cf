/*
 * Words the error by its most specific part: the field, else the table, else the reason alone.
 */
#include "StoreError.h"

QString StoreError::message() const
{
    if (!field.isEmpty())
        return QStringLiteral("Tabla %1, campo %2: %3").arg(table, field, reason);
    if (!table.isEmpty())
        return QStringLiteral("Tabla %1: %2").arg(table, reason);
    return reason;
}
