// LED task (see term/led.h).
#include "term/led.h"

#include <string.h>

#include "term/gpio.h"
#include "term/swtimer.h"

LedRec g_led;

namespace {

const uint32_t kBit[3] = {1u << 0, 1u << 1, 1u << 2};
const int kPin[3] = {GPIO_LED_WHITE, GPIO_LED_GREEN, GPIO_LED_RED};

} // namespace

extern "C" {

void LedSet(int led, int mode) {
    if (led < 0 || led > 2)
        return;
    LedRec &r = g_led;
    r.mode[led] = (uint8_t)mode;
    uint32_t b = kBit[led];
    switch (mode) {
    case LED_OFF:
        r.fastMask &= ~b;
        r.slowMask &= ~b;
        r.steadyMask &= ~b;
        break;
    case LED_ON:
        r.fastMask &= ~b;
        r.slowMask &= ~b;
        r.steadyMask |= b;
        break;
    case LED_BLINK_FAST:
        r.slowMask &= ~b;
        r.steadyMask &= ~b;
        r.fastMask |= b;
        break;
    case LED_BLINK_SLOW:
        r.fastMask &= ~b;
        r.steadyMask &= ~b;
        r.slowMask |= b;
        break;
    default:
        break;
    }
}

void LedSetAll(int mode) {
    LedRec &r = g_led;
    for (int i = 0; i < 3; i++)
        r.mode[i] = (uint8_t)mode;
    switch (mode) {
    case LED_OFF:
        r.fastMask = r.slowMask = r.steadyMask = 0;
        break;
    case LED_ON:
        r.steadyMask = 0xFFFF;
        r.fastMask = r.slowMask = 0;
        break;
    case LED_BLINK_FAST:
        r.fastMask = 0xFFFF;
        r.slowMask = r.steadyMask = 0;
        break;
    case LED_BLINK_SLOW:
        r.slowMask = 0xFFFF;
        r.fastMask = r.steadyMask = 0;
        break;
    default:
        break;
    }
}

void LedReSet(void) {
    for (int i = 0; i < 3; i++)
        LedSet(i, g_led.mode[i]);
}

int IsLedOn(int led) { return led >= 0 && led <= 2 ? g_led.mode[led] : 0; }

void LedBlink(int led, int count) {
    if (led < 0 || led > 2 || count == 0)
        return;
    g_led.count[led] = (uint8_t)count;
    if (g_led.state == 0)
        g_led.state = 1;
}

void LedBlinkAll(int count) {
    if (count == 0)
        return;
    for (int i = 0; i < 3; i++)
        g_led.count[i] = (uint8_t)count;
    if (g_led.state == 0)
        g_led.state = 1;
}

static void step() {
    LedRec &r = g_led;
    const TickRec &k = g_tick;
    switch (r.state) {
    case 0:
        r.output = (k.fast ? r.fastMask : 0) | (k.slow ? r.slowMask : 0) | r.steadyMask;
        break;
    case 1:
        r.output = 0;
        if (k.pulseA)
            r.state = 2;
        break;
    case 2:
        r.held = 0;
        if (k.pulseA)
            r.state = 3;
        break;
    case 3:
        if (!k.slow) {
            r.output = 0;
            break;
        }
        if (k.pulseA) {
            if (!r.count[0] && !r.count[1] && !r.count[2]) {
                r.state = 4;
                r.output = 0;
                break;
            }
            uint8_t mask = 0;
            for (int i = 0; i < 3; i++) {
                if (r.count[i]) {
                    r.count[i]--;
                    mask |= (uint8_t)kBit[i];
                }
            }
            r.held = mask;
        }
        r.output = r.held;
        break;
    case 4:
    case 5:
        r.output = 0;
        if (k.pulseA)
            r.state++;
        break;
    default:
        r.fastMask = r.slowMask = r.steadyMask = 0;
        r.output = 0;
        r.state = 0;
        LedReSet();
        break;
    }
}

void LedTask(void) {
    step();
    for (int i = 0; i < 3; i++)
        gpio_set_val(kPin[i], (g_led.output & kBit[i]) ? 1 : 0);
}

} // extern "C"
