// Tick divider (blink phases and pulses) and four software count-down timers.
// All state is process-wide and stepped by one thread.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The tick record, written only by TimerTask.
typedef struct TickRec {
    uint8_t divA;     // ticks towards pulse A (5)
    uint8_t divB;     // pulses A towards pulse B (2)
    uint8_t divC;     // pulses B towards pulse C (2)
    uint8_t fast;     // toggles every tick
    uint8_t slow;     // toggles at every pulse A
    uint8_t phaseB;
    uint8_t phaseC;
    uint8_t pulseA;   // one tick long
    uint8_t pulseB;
    uint8_t pulseC;
    uint8_t spare[5];
} TickRec;

typedef void (*TmrCallback)(void);

typedef struct TmrEntry {
    uint16_t running;
    uint16_t remaining;
    uint16_t elapsed;
    TmrCallback callback;
} TmrEntry;

#define TMR_COUNT 4

extern TickRec g_tick;
extern TmrEntry TmrTbl[TMR_COUNT];

void TimerTask(void);

void TmrInit(void);
void TmrStart(int timer);
void TmrStop(int timer);
void TmrSetT(int timer, int units);
void TmrSetMST(int timer, int minutes, int seconds);
void TmrSetStart(int timer, int units);
void TmrCfgFnct(int timer, TmrCallback callback);
int TmrChk(int timer);
int TmrPastChk(int timer);
void TmrTask(void);

#ifdef __cplusplus
static_assert(sizeof(TickRec) == 15, "tick record");
}
#endif
