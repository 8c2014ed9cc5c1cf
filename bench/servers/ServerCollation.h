#pragma once

/* The file's indexes are built with the suite's comparison; a connection
   without it cannot read them. */

#ifdef __cplusplus
extern "C" {
#endif

struct sqlite3;

/* 1 when it is registered on the connection. */
int registerServerCollation(struct sqlite3 *db);

#ifdef __cplusplus
}
#endif
