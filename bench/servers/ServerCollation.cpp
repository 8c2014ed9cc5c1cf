/*
 * Gives C callers TextCollation's registration, its result reduced to 1 or 0.
 */
#include "ServerCollation.h"

#include "store/TextCollation.h"

int registerServerCollation(sqlite3 *db)
{
    return TextCollation::registerOn(db) ? 1 : 0;
}
