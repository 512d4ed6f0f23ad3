// LED task (see term/led.h).
#include "term/led.h"

#include <string.h>

#include "term/gpio.h"
#include "term/swtimer.h"

LedRec g_led;

namespace {

// LedSet and LedBlink run on another thread than the step: every field the
// two share is read and written whole (relaxed atomics, no lock).
template <typename T> T ld(const T &v) { return __atomic_load_n(&v, __ATOMIC_RELAXED); }
template <typename T, typename U> void st(T &v, U x) { __atomic_store_n(&v, (T)x, __ATOMIC_RELAXED); }
void orMask(uint32_t &m, uint32_t b) { __atomic_fetch_or(&m, b, __ATOMIC_RELAXED); }
void clearMask(uint32_t &m, uint32_t b) { __atomic_fetch_and(&m, ~b, __ATOMIC_RELAXED); }

const uint32_t kBit[3] = {1u << 0, 1u << 1, 1u << 2};
const int kPin[3] = {GPIO_LED_WHITE, GPIO_LED_GREEN, GPIO_LED_RED};

} // namespace

extern "C" {

void LedSet(int led, int mode) {
    if (led < 0 || led > 2)
        return;
    LedRec &r = g_led;
    st(r.mode[led], mode);
    uint32_t b = kBit[led];
    switch (mode) {
    case LED_OFF:
        clearMask(r.fastMask, b);
        clearMask(r.slowMask, b);
        clearMask(r.steadyMask, b);
        break;
    case LED_ON:
        clearMask(r.fastMask, b);
        clearMask(r.slowMask, b);
        orMask(r.steadyMask, b);
        break;
    case LED_BLINK_FAST:
        clearMask(r.slowMask, b);
        clearMask(r.steadyMask, b);
        orMask(r.fastMask, b);
        break;
    case LED_BLINK_SLOW:
        clearMask(r.fastMask, b);
        clearMask(r.steadyMask, b);
        orMask(r.slowMask, b);
        break;
    default:
        break;
    }
}

void LedSetAll(int mode) {
    LedRec &r = g_led;
    for (int i = 0; i < 3; i++)
        st(r.mode[i], mode);
    uint32_t fast = 0, slow = 0, steady = 0;
    switch (mode) {
    case LED_OFF: break;
    case LED_ON: steady = 0xFFFF; break;
    case LED_BLINK_FAST: fast = 0xFFFF; break;
    case LED_BLINK_SLOW: slow = 0xFFFF; break;
    default: return;
    }
    st(r.fastMask, fast);
    st(r.slowMask, slow);
    st(r.steadyMask, steady);
}

void LedReSet(void) {
    for (int i = 0; i < 3; i++)
        LedSet(i, ld(g_led.mode[i]));
}

int IsLedOn(int led) { return led >= 0 && led <= 2 ? ld(g_led.mode[led]) : 0; }

static void startBlink() {
    uint8_t idle = 0;
    __atomic_compare_exchange_n(&g_led.state, &idle, (uint8_t)1, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

void LedBlink(int led, int count) {
    if (led < 0 || led > 2 || count == 0)
        return;
    st(g_led.count[led], count);
    startBlink();
}

void LedBlinkAll(int count) {
    if (count == 0)
        return;
    for (int i = 0; i < 3; i++)
        st(g_led.count[i], count);
    startBlink();
}

static void step() {
    LedRec &r = g_led;
    const TickRec &k = g_tick;
    switch (ld(r.state)) {
    case 0:
        r.output = (k.fast ? ld(r.fastMask) : 0) | (k.slow ? ld(r.slowMask) : 0) | ld(r.steadyMask);
        break;
    case 1:
        r.output = 0;
        if (k.pulseA)
            st(r.state, 2);
        break;
    case 2:
        r.held = 0;
        if (k.pulseA)
            st(r.state, 3);
        break;
    case 3:
        if (!k.slow) {
            r.output = 0;
            break;
        }
        if (k.pulseA) {
            if (!ld(r.count[0]) && !ld(r.count[1]) && !ld(r.count[2])) {
                st(r.state, 4);
                r.output = 0;
                break;
            }
            uint8_t mask = 0;
            for (int i = 0; i < 3; i++) {
                if (uint8_t c = ld(r.count[i])) {
                    st(r.count[i], c - 1);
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
            st(r.state, ld(r.state) + 1);
        break;
    default:
        st(r.fastMask, 0);
        st(r.slowMask, 0);
        st(r.steadyMask, 0);
        r.output = 0;
        st(r.state, 0);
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
