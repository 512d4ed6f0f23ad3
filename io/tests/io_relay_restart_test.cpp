// The door relay is driven to its locked level when term_io starts and when it
// stops: a relay held by a term_io that ended in mid-pulse (killed) is
// released as soon as term_io runs again, not only at the next pulse.
#include "iotest.h"

using namespace iot;

namespace {

class RelayRestart : public IoTest {};

TEST_F(RelayRestart, HeldRelayIsReleasedAtStartAndStop) {
    struct Case {
        const char *what;
        int signal;
    } cases[] = {{"killed in mid-pulse, then started again", SIGKILL},
                 {"stopped in mid-pulse", SIGINT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startIo();
        send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(1, 10));
        sync();
        double t0 = nowMono();
        send(MQ_MEVENT_DOOR_OPEN);
        ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 1", t0).empty(); }, 2s)) << io.output();
        double t1 = nowMono();
        io.signal(c.signal);
        ASSERT_GE(io.wait(10s), 0);
        if (c.signal != SIGKILL) {
            EXPECT_FALSE(edges("gpio 176 0", t1).empty()) << io.output();
            continue;
        }
        EXPECT_TRUE(edges("gpio 176 0", t1).empty());
        EXPECT_EQ(pin(176), 1) << "the relay is held while term_io is down";
        double t2 = nowMono();
        startIo();
        auto down = edges("gpio 176 0", t2);
        ASSERT_FALSE(down.empty()) << io.output();
        EXPECT_LT(down[0] - t2, 1.0);
        EXPECT_EQ(pin(176), 0);
        io.signal(SIGINT);
        io.wait(10s);
    }
}

} // namespace
