#pragma once

/* What the two baseline servers share: one blocking listener on loopback whose
   port is printed on standard output, one client at a time, one read and one
   write per request, no event loop. */

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Turns a request into the answer in out (of size capacity); returns its length. */
typedef size_t (*ServerAnswer)(const char *request, size_t size, char *out, size_t capacity, void *context);

/* Serves the first client until it leaves; 0 when it left, 1 on a failure. */
int serveOneClient(ServerAnswer answer, void *context);

#ifdef __cplusplus
}
#endif
