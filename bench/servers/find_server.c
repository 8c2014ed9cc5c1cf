/* The floor of figure 4 with a find: the blocking echo server that answers each
   control number with the employee's name from one lean prepared SELECT on the
   file, read and bound as the file's own UTF-8, one read transaction per request.
   Requests and answers travel in Windows-1252; the sample's texts lie in its
   Latin-1 part, which is all this converts. */

#include "ServerCollation.h"
#include "ServerLoop.h"

#include <sqlite3.h>
#include <stdio.h>

static size_t latin1ToUtf8(const char *in, size_t size, char *out, size_t capacity)
{
    size_t n = 0;
    for (size_t i = 0; i < size && n + 2 <= capacity; ++i) {
        const unsigned char c = (unsigned char)in[i];
        if (c < 0x80) {
            out[n++] = (char)c;
        } else {
            out[n++] = (char)(0xC0 | (c >> 6));
            out[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    return n;
}

static size_t utf8ToLatin1(const unsigned char *in, size_t size, char *out, size_t capacity)
{
    size_t n = 0;
    for (size_t i = 0; i < size && n < capacity; ++i) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            out[n++] = (char)c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < size) {
            out[n++] = (char)(((c & 0x1F) << 6) | (in[++i] & 0x3F));
        } else {
            out[n++] = '?';
        }
    }
    return n;
}

static size_t find(const char *request, size_t size, char *out, size_t capacity, void *context)
{
    sqlite3_stmt *select = context;
    char key[8192];
    const size_t keySize = latin1ToUtf8(request, size, key, sizeof key);
    sqlite3_bind_text(select, 1, key, (int)keySize, SQLITE_STATIC);
    size_t n = 0;
    if (sqlite3_step(select) == SQLITE_ROW) {
        const unsigned char *name = sqlite3_column_text(select, 0);
        n = utf8ToLatin1(name, (size_t)sqlite3_column_bytes(select, 0), out, capacity);
    }
    /* Ends the read transaction, as the query server's find does. */
    sqlite3_reset(select);
    return n;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: find_server DATABASE\n");
        return 2;
    }
    sqlite3 *db = NULL;
    sqlite3_stmt *select = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK
        || !registerServerCollation(db)
        || sqlite3_prepare_v3(db, "SELECT Nombre FROM tbDatos WHERE NumCon = ? LIMIT 1", -1,
                              SQLITE_PREPARE_PERSISTENT, &select, NULL)
            != SQLITE_OK) {
        fprintf(stderr, "find_server: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const int status = serveOneClient(find, select);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return status;
}
