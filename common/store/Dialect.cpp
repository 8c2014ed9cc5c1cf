#include "Dialect.h"

#include "DatabaseUrl.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"

std::unique_ptr<Dialect> Dialect::forLocation(const QString &location)
{
    if (DatabaseUrl::isServerUrl(location))
        return std::make_unique<PostgresDialect>(location);
    return std::make_unique<SqliteDialect>(location);
}
