/* The loopback limit of figure 4: a blocking echo server in a process of its own. */

#include "ServerLoop.h"

#include <string.h>

static size_t echo(const char *request, size_t size, char *out, size_t capacity, void *context)
{
    (void)context;
    const size_t n = size < capacity ? size : capacity;
    memcpy(out, request, n);
    return n;
}

int main(void)
{
    return serveOneClient(echo, NULL);
}
