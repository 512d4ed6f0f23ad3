// Least dispatcher of the GUI link: the start-up hello, every other command
// logged and ignored. Weak: the full command table, when linked, takes over.
#include <stdio.h>

#include "access.h"
#include "events.h"
#include "guilink.h"
#include "menu.h"
#include "msgqserver.h"
#include "system.h"

__attribute__((weak)) void decodePacket(uint32_t w0, uint32_t w1, const uint8_t *payload) {
    int cmd = (int)(w0 >> 16);
    switch (cmd) {
    case MQ_GUI_INIT:
        printf("[INFO]\t%4d:flagControl 0x%04X %s\n", __LINE__, (unsigned)g_tmSystem.flagControl, __func__);
        printf("[INFO]\t%4d:---------MQ_GUI_INIT initial----------\n %s\n", __LINE__, __func__);
        g_tmSystem.flagControl |= FLAGCTRL_GUI_HELLO;
        SendMsgTo(MSGQ_ID_IO, MQ_MEVENT_NFC_START);
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_STOP);
        menuLoadofReset(7);
        menuDeviceControl(0, 0, 0);
        break;
    default:
        if (menuDispatch(cmd, (uint8_t)w1, (uint8_t)(w1 >> 8), (uint16_t)(w1 >> 16), payload) == 0)
            break;
        printf("[INFO]\t%4d:GUI(0): cmd %d p1 %u p2 %u len %u ignored %s\n", __LINE__, cmd, w1 & 0xFF,
               (w1 >> 8) & 0xFF, w1 >> 16, __func__);
        break;
    }
}
