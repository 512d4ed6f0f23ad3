// Speech prompts and factory jig tests are built elsewhere; these keep the
// dispatcher's calls in one place until they land.
#include "io.h"

void SET_TTS_Stop(void) {}

void jig_TestSw(int code, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *data) {
    (void)p1;
    (void)p2;
    (void)data;
    IO_LOG("jig %d (%d bytes): no factory test here", code, len);
}
