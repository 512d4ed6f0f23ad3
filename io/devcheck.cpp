// Device-check thread: the tamper input and the device error bits.
#include <unistd.h>

#include "io.h"
#include "term/gpio.h"

// Three seconds in short steps, so that the stop can join the thread at once.
static void pause3s() {
    for (int i = 0; i < 30 && g_running; i++)
        usleep(100 * 1000);
}

void *threadImx6DeviceCheckfunction(void *) {
    int deviceCheckCount = 0;
    while (g_running) {
        pause3s();
        if (!g_running || !g_running_gpio_normal)
            continue;
        if (ev(IO_EV_TAMPER) == 1) {
            int v = 0;
            if (gpio_get_val(GPIO_HW_ERROR, &v) == 0) {
                if (v == 1)
                    gpio_setErrBit(0x40);
                else
                    gpio_clearErrBit(0x40);
            }
        } else {
            gpio_clearErrBit(0x40);
        }
        if (++deviceCheckCount >= 10) {
            check_ctp_network();
            deviceCheckCount = 0;
        }
        int32_t err = gpio_getErr();
        if (io_commonWord(&sCommon::userMenuStatus) == 0)
            msgQSendCmd_toRs422(MQ_MEVENT_DEVICE_ERROR, (uint8_t)(err & 0xFF), 0, 0, nullptr);
        if (err != 0)
            IO_LOG("p2sc->cur_imx6_err : %x", err);
    }
    return nullptr;
}
