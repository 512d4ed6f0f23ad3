// LED and presence thread: the distance to the person in front, presence
// events, LCD wake, the IR and colour LEDs, the light level and the LED and
// timer tasks.
#include <sys/select.h>
#include <unistd.h>

#include "io.h"
#include "term/gpio.h"
#include "term/lcd.h"
#include "term/led.h"
#include "term/sensor.h"
#include "term/swtimer.h"

std::atomic<int32_t> gTof_mm{0};
std::atomic<int32_t> g_JIG_TEST_TOF_readValue{0};

namespace {

std::atomic<uint8_t> bDetectHumanOn{0};
std::atomic<uint8_t> res_HumanDetectResult{0};
std::atomic<uint8_t> yavgMonitoring{0};
uint8_t TofOldData, TofDbnCnt, TofDebounceData, TofStateChange;

constexpr int32_t kEnrolRunning = 1 << 24;

void sleepMs(int ms) {
    struct timeval tv = {0, ms * 1000};
    select(0, nullptr, nullptr, nullptr, &tv);
}

void lightStep() {
    int a = ZN220_get_data(3, 0x66);
    int b = ZN220_get_data(3, 0x6D);
    int c = ZN220_get_data(3, 0x44);
    if ((b > 32 && (a > 6 || c <= 31)) || (a > 6 && c <= 31))
        yavgMonitoring = 1;
    if ((b <= 34 && (a <= 6 || c > 64)) || (a <= 6 && c > 64))
        yavgMonitoring = 0;
}

} // namespace

int get_Tof_mm(int mode) {
    int d = vl53l1GetDistance();
    if (d == 0)
        return 0;
    gTof_mm = d;
    int lower = mode == 1 ? 20 : 200;
    int upper = yavgMonitoring == 1 ? 900 : 1200;
    bDetectHumanOn = (d >= lower && d <= upper) ? 1 : 0;
    return d;
}

int TofScanning(uint8_t v) {
    TofStateChange = 0;
    if (v != TofOldData) {
        TofOldData = v;
        TofDbnCnt = 0;
        return 0;
    }
    if (TofDbnCnt >= 1)
        return 0;
    TofDbnCnt = 1;
    if (v == TofDebounceData)
        return 0;
    TofDebounceData = v;
    TofStateChange = 1;
    return v ? 1 : 2;
}

// Light debouncer: a new level counts after four equal samples in a row.
int _illuminanceScanning(int value) {
    static uint8_t level, candidate, run;
    uint8_t v = value > 349 ? 1 : 0;
    if (v == level) {
        run = 0;
        return 0;
    }
    if (v != candidate || run == 0) {
        candidate = v;
        run = 1;
        return 0;
    }
    if (++run < 4)
        return 0;
    level = v;
    run = 0;
    return v ? 1 : 2;
}

void send_ToF_event(int result) {
    if (result == 1) {
        g_JIG_TEST_TOF_readValue = 1;
        if (g_running_gpio_normal) {
            if (io_commonWord(&sCommon::recogCamera) != 0)
                soft_IR_Led(gTof_mm / 200 + 3);
            if (yavgMonitoring == 1 && io_commonWord(&sCommon::userMenuStatus) == 0)
                set_Clolrled(1);
        }
        uint8_t st = ev(IO_EV_LCD_STATE);
        if ((st & 1) && ev(IO_EV_PRESENCE_WAKE) == 1) {
            g_EventData[IO_EV_LCD_STATE] = st & ~1;
            LCD_ExitSleep();
        }
        msgQSendCmd_toRs422(MQ_MEVENT_PRESENCE, 1, 0, 0, nullptr);
    } else if (result == 2) {
        g_JIG_TEST_TOF_readValue = 0;
        if (g_running_gpio_normal && !(io_commonWord(&sCommon::lightMode) & 0x20)) {
            soft_IR_Led(0);
            set_Clolrled(0);
        }
        msgQSendCmd_toRs422(MQ_MEVENT_PRESENCE, 0, 0, 0, nullptr);
    } else if (result == 0) {
        msgQSendCmd_toRs422(MQ_MEVENT_PRESENCE, 0, 0, 0, nullptr);
    }
}

void *threadLedControlfunction(void *) {
    lcd_spi_enable();
    g_EventData[IO_EV_LCD_STATE] = ev(IO_EV_LCD_STATE) | 1;  // the first wake calls LCD_ExitSleep
    TmrInit();
    if (vl53l1Setup() < 0) {
        IO_LOG("if tof initial fail, then system watchdog reboot");
        sleep(3);
        ktr_watchdog();
    }
    int last = 0, latch = 0, idle = 0;
    int approach = 1;  // a failed read keeps the last tick's value
    while (g_running) {
        sleepMs(200);
        if (!g_running)
            break;
        if (io_commonWord(&sCommon::i2cBusy) == 0) {
            get_Tof_mm((io_commonWord(&sCommon::fCmd) & kEnrolRunning) ? 1 : 0);
            int result = TofScanning(bDetectHumanOn);
            res_HumanDetectResult = (uint8_t)result;
            if (result != last) {
                send_ToF_event(result);
                last = result;
                idle = 0;
            }
        }
        gpio_get_val(GPIO_APPROACH, &approach);
        if (approach == 0) {
            int mm = gTof_mm;
            if (latch) {
                idle = 0;
            } else if (io_commonWord(&sCommon::userMenuStatus) == 0 &&
                       io_commonWord(&sCommon::recogHold) == 0 &&
                       io_commonWord(&sCommon::recogPending) == 0 && mm >= 201 && mm <= 1199) {
                msgQSendCmd_toRs422(MQ_MEVENT_PRESENCE, 1, 0, 0, nullptr);
                if (yavgMonitoring == 1)
                    set_Clolrled(1);
                latch = 1;
            } else {
                idle = 0;
            }
        } else {
            idle++;
            if (idle == 25) {
                yavgMonitoring = 0;
                set_Clolrled(0);
                idle = 0;
            }
            if (idle == 3)
                latch = 0;
        }
        lightStep();
        TimerTask();
        TmrTask();
        if (g_running_gpio_normal)
            LedTask();
    }
    soft_IR_Led(0);
    set_Clolrled(0);
    vl53l1Close();
    lcd_spi_disable();
    return nullptr;
}
