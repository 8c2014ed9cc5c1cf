#pragma once

#include "SchemaVersion2.h"

// The schema of version 3 as that version created it, on the file and on the
// server: version 2's, with the registrations' day indexed on its own. Kept as it
// was on purpose, like the versions before it.
inline QStringList schemaVersion3Statements(bool postgres)
{
    QStringList statements = schemaVersion2Statements(postgres);
    statements.removeLast(); // version 2's number
    for (const QString &table :
         {QStringLiteral("tbRegistroEntradas"), QStringLiteral("tbRegistroSalidas")}) {
        statements << (postgres ? QStringLiteral("CREATE INDEX \"%1.Día\" ON \"%1\" (\"Día\", \"_orden\")")
                                : QStringLiteral("CREATE INDEX \"%1.Día\" ON \"%1\" (\"Día\")"))
                          .arg(table);
    }
    statements << (postgres ? QStringLiteral("INSERT INTO tikora_version (version) VALUES (3)")
                            : QStringLiteral("PRAGMA user_version = 3"));
    return statements;
}
