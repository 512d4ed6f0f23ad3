// The console run of a face-server client (either framing): connect, print
// every reply, send the image files named on stdin, close.
#pragma once
#include <stdio.h>

#include "faceclient.h"

template <class Client>
int fc_consoleRun(Client &client) {
    if (client.Kd_Connect() != 0) {
        printf("Can not connect\n");
        return -1;
    }
    client.Kd_SetReceiveFunc(ReceiveFunc);
    // Requests follow one another as fast as names arrive; replies are not awaited.
    fc_sendNamedImages(
        [](void *c, uint64_t n, unsigned size, const unsigned char *image) {
            ((Client *)c)->Kd_RequestFaceInfo(1, (uint32_t)n, n, 0, size, image);
        },
        &client);
    client.Kd_Close();
    return 0;
}
