// The factory jig tests are not built into this daemon yet; this keeps the
// dispatcher's calls in one place until they are. The touch click (5000) is
// the one jig code of everyday use.
#include "io.h"

void jig_TestSw(int code, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *data) {
    (void)data;
    if (code == MQ_GUI_BUTTON_SOUND) {
        io_soundPlay(202, 1);
        return;
    }
    IO_LOG("jig %d p1 %d p2 %d (%d bytes): no factory test here", code, p1, p2, len);
}
