// The wait for the controller mode: it ends as soon as the mode is the one
// waited for, whether it already is or becomes so while waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "menu.h"
#include "system.h"

Shared<int> g_running{1};
TmSystem g_tmSystem;
WdTimer g_wdTimer;

namespace {

using Clock = std::chrono::steady_clock;

TEST(ControllerModeWait, EndsAsSoonAsTheModeIsReached) {
    struct Case {
        const char *name;
        char before;      // mode when the wait starts
        int changeAfterMs; // when the mode becomes the target; -1: it already is
        int atMostMs;      // the wait must be over by then
    };
    const Case cases[] = {
        {"already there", 'B', -1, 900},
        {"reached while waiting", 'A', 1500, 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_Cnt_Mode = c.before;
        std::thread changer;
        if (c.changeAfterMs >= 0)
            changer = std::thread([&c] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.changeAfterMs));
                g_Cnt_Mode = 'B';
            });
        auto start = Clock::now();
        auto result = std::async(std::launch::async, [] { return check_mode('B'); });
        // Bounded: a wait that never ends fails here instead of hanging.
        bool ended = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (changer.joinable())
            changer.join();
        ASSERT_TRUE(ended);
        EXPECT_EQ(result.get(), 0);
        EXPECT_LT(took, c.atMostMs);
        if (c.changeAfterMs >= 0) {
            EXPECT_GE(took, c.changeAfterMs);
        }
    }
}

} // namespace
