// Tick divider and software timers (see term/swtimer.h).
#include "term/swtimer.h"

#include <string.h>

TickRec g_tick;
TmrEntry TmrTbl[TMR_COUNT];

static bool valid(int t) { return t >= 0 && t < TMR_COUNT; }

extern "C" {

void TimerTask(void) {
    TickRec &k = g_tick;
    k.pulseA = k.pulseB = k.pulseC = 0;
    k.fast ^= 1;
    if (++k.divA < 5)
        return;
    k.divA = 0;
    k.pulseA = 1;
    k.slow ^= 1;
    if (++k.divB < 2)
        return;
    k.divB = 0;
    k.pulseB = 1;
    k.phaseB ^= 1;
    if (++k.divC < 2)
        return;
    k.divC = 0;
    k.pulseC = 1;
    k.phaseC ^= 1;
}

void TmrInit(void) { memset(TmrTbl, 0, sizeof TmrTbl); }

void TmrStart(int t) {
    if (valid(t))
        TmrTbl[t].running = 1;
}

void TmrStop(int t) {
    if (valid(t))
        TmrTbl[t].running = 0;
}

void TmrSetT(int t, int units) {
    if (!valid(t))
        return;
    TmrTbl[t].remaining = (uint16_t)units;
    TmrTbl[t].elapsed = 0;
}

void TmrSetMST(int t, int minutes, int seconds) {
    if (valid(t))
        TmrTbl[t].remaining = (uint16_t)(minutes * 60 + seconds);
}

void TmrSetStart(int t, int units) {
    if (!valid(t))
        return;
    TmrTbl[t].running = 1;
    TmrTbl[t].remaining = (uint16_t)units;
    TmrTbl[t].elapsed = 0;
}

void TmrCfgFnct(int t, TmrCallback cb) {
    if (valid(t))
        TmrTbl[t].callback = cb;
}

int TmrChk(int t) { return valid(t) ? TmrTbl[t].remaining : 0; }

int TmrPastChk(int t) { return valid(t) ? TmrTbl[t].elapsed : 0; }

void TmrTask(void) {
    for (TmrEntry &e : TmrTbl) {
        if (!e.running || e.remaining == 0)
            continue;
        bool last = e.remaining == 1;
        e.remaining--;
        e.elapsed++;
        if (last) {
            e.running = 0;
            if (e.callback)
                e.callback();
        }
    }
}

} // extern "C"
