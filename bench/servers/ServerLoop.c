/*
 * Binds to loopback, tells the parent the port, then repeats read, answer and write on the one
 * accepted connection until the client leaves or a write fails.
 */
#include "ServerLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int serveOneClient(ServerAnswer answer, void *context)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address;
    /* The port stays zero, so bind picks a free one and getsockname has to read it back. */
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, (struct sockaddr *)&address, sizeof address) != 0
        || listen(listener, 1) != 0 || getsockname(listener, (struct sockaddr *)&address, &length) != 0) {
        perror("bench server");
        return 1;
    }
    /* The parent reads the port from here before it connects. */
    printf("%u\n", (unsigned)ntohs(address.sin_port));
    /* Output to a pipe is held in a buffer: unflushed, the parent would wait for the port while
       accept waits for the parent. */
    fflush(stdout);
    const int client = accept(listener, NULL, NULL);
    close(listener);
    if (client < 0) {
        perror("bench server: accept");
        return 1;
    }
    char request[4096];
    char reply[4096];
    for (;;) {
        const ssize_t got = read(client, request, sizeof request);
        if (got <= 0)
            break;
        const size_t size = answer(request, (size_t)got, reply, sizeof reply, context);
        size_t sent = 0;
        /* write may take only part of the reply; the rest goes on from there. */
        while (sent < size) {
            const ssize_t n = write(client, reply + sent, size - sent);
            if (n <= 0) {
                close(client);
                return 1;
            }
            sent += (size_t)n;
        }
    }
    close(client);
    return 0;
}
