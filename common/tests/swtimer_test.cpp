// Tick divider and software timers.
#include <gtest/gtest.h>

#include "term/swtimer.h"

namespace {

int g_calls;
void countCall() { g_calls++; }

TEST(SwTimer, TimerStopsAfterItsUnitsAndCallsBackOnce) {
    TmrInit();
    g_calls = 0;
    TmrCfgFnct(1, countCall);
    TmrSetStart(1, 2);
    TmrTask();
    EXPECT_EQ(TmrChk(1), 1);
    EXPECT_EQ(g_calls, 0);
    TmrTask();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(TmrChk(1), 0);
    EXPECT_EQ(TmrPastChk(1), 2);
    TmrTask();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(TmrPastChk(1), 2);
}

TEST(SwTimer, StoppedTimerAndBadNumbersChangeNothing) {
    TmrInit();
    TmrSetT(0, 5);
    TmrTask();
    EXPECT_EQ(TmrChk(0), 5);  // never started
    TmrSetMST(2, 1, 30);
    EXPECT_EQ(TmrChk(2), 90);
    TmrSetStart(4, 3);
    TmrStart(-1);
    EXPECT_EQ(TmrChk(4), 0);
    EXPECT_EQ(TmrPastChk(4), 0);
    for (int t = 0; t < TMR_COUNT; t++)
        EXPECT_EQ(TmrTbl[t].running, 0) << t;
}

TEST(SwTimer, DividerPulses) {
    g_tick = TickRec{};
    int a = 0, b = 0, c = 0, fastToggles = 0;
    uint8_t fast = g_tick.fast;
    for (int i = 0; i < 20; i++) {
        TimerTask();
        a += g_tick.pulseA;
        b += g_tick.pulseB;
        c += g_tick.pulseC;
        fastToggles += g_tick.fast != fast;
        fast = g_tick.fast;
        if (i == 4) {
            EXPECT_EQ(a, 1);  // five calls: exactly one pulse A
        }
    }
    EXPECT_EQ(fastToggles, 20);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(g_tick.slow, 0);  // toggled four times
}

} // namespace
