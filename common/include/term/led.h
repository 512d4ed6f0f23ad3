// The three state LEDs (white GPIO 168, green 175, red 170) as a small state
// machine stepped once per tick by one thread, with counted blinks.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { LED_OFF = 0, LED_ON = 1, LED_BLINK_FAST = 2, LED_BLINK_SLOW = 3 };

typedef struct LedRec {
    uint8_t mode[3];
    uint8_t count[3];
    uint32_t fastMask;
    uint32_t slowMask;
    uint32_t steadyMask;
    uint32_t output;
    uint8_t held;
    uint8_t state;
} LedRec;

extern LedRec g_led;

void LedSet(int led, int mode);
void LedSetAll(int mode);
void LedReSet(void);
int IsLedOn(int led);
void LedBlink(int led, int count);
void LedBlinkAll(int count);
// One step (uses the phases of TimerTask), then the output to the GPIOs.
void LedTask(void);

#ifdef __cplusplus
}
#endif
