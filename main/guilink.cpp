// Placeholder until the GUI link server lands: the thread idles on its 1 s
// wait and frames to the user interface are dropped.
#include "guilink.h"

#include <sys/select.h>

#include "system.h"

void *threadGuifunction(void *name) {
    while (g_running) {
        struct timeval tv = {1, 0};
        select(0, nullptr, nullptr, nullptr, &tv);
    }
    return nullptr;
}

int SendMsgToGUI(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data) { return -1; }
