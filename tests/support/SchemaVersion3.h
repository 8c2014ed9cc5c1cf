#pragma once

#include "SchemaVersion2.h"

// The schema of version 3 as that version created it: version 2's, and an index
// on each registration table's day. Its registrations carry no identifier.
inline QStringList schemaVersion3Statements(bool postgres)
{
    QStringList statements = schemaVersion2Statements(postgres);
    statements.removeLast(); // version 2's number, set below
    if (postgres) {
        statements << QStringLiteral(
            "CREATE INDEX \"tbRegistroEntradas.Día\" ON \"tbRegistroEntradas\" (\"Día\", \"_orden\")")
                   << QStringLiteral("CREATE INDEX \"tbRegistroSalidas.Día\" ON \"tbRegistroSalidas\" (\"Día\", \"_orden\")")
                   << QStringLiteral("INSERT INTO tikora_version (version) VALUES (3)");
    } else {
        statements << QStringLiteral("CREATE INDEX \"tbRegistroEntradas.Día\" ON \"tbRegistroEntradas\" (\"Día\")")
                   << QStringLiteral("CREATE INDEX \"tbRegistroSalidas.Día\" ON \"tbRegistroSalidas\" (\"Día\")")
                   << QStringLiteral("PRAGMA user_version = 3");
    }
    return statements;
}
