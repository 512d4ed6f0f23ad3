// The approach input (GPIO 11): one presence report per approach while the
// distance is in range, again after the input has been idle, and a failed
// read of the input neither repeats nor drops the report.
#include <unistd.h>

#include "iotest.h"

using namespace iot;

namespace {

bool nearReport(const MsgQPacket &m) { return m.p1 == 1; }

class IoApproach : public IoTest {
  protected:
    // Someone stands mm away; waits until the distance reports are over.
    void standAt(int mm, bool reported) {
        ASSERT_EQ(act({"presence", std::to_string(mm)}), 0);
        if (reported) {
            ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 5s, nullptr, nullptr, nearReport));
            ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 2s, nullptr, nullptr,
                                  [](const MsgQPacket &m) { return m.p1 == 0; }));
        } else {
            std::this_thread::sleep_for(600ms);  // three readings of the sensor
        }
        // Nothing more comes from the distance path while the person stays.
        EXPECT_FALSE(waitEvent(MQ_MEVENT_PRESENCE, 800ms, nullptr, nullptr, nearReport));
    }
};

struct ApproachCase {
    const char *name;
    int mm;
    bool reported;
};

void PrintTo(const ApproachCase &c, std::ostream *os) { *os << c.name; }

class IoApproachRange : public IoApproach, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(IoApproachRange, ReportedOnlyInRange) {
    const ApproachCase &c = GetParam();
    startIo();
    standAt(c.mm, c.mm >= 200 && c.mm <= 1200);
    ASSERT_EQ(act({"approach", "on"}), 0);
    EXPECT_EQ(waitEvent(MQ_MEVENT_PRESENCE, c.reported ? 3s : 1500ms, nullptr, nullptr, nearReport),
              c.reported);
    ASSERT_EQ(act({"approach", "off"}), 0);
    stopIo();
}

INSTANTIATE_TEST_SUITE_P(Cases, IoApproachRange,
                         ::testing::Values(ApproachCase{"Near500", 500, true},
                                           ApproachCase{"Far1300", 1300, false},
                                           ApproachCase{"Close150", 150, false}),
                         [](const ::testing::TestParamInfo<ApproachCase> &i) {
                             return std::string(i.param.name);
                         });

TEST_F(IoApproach, OncePerApproachAndAgainAfterIdle) {
    startIo();
    standAt(500, true);
    ASSERT_EQ(act({"approach", "on"}), 0);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 3s, nullptr, nullptr, nearReport));
    // Held: no second report.
    EXPECT_FALSE(waitEvent(MQ_MEVENT_PRESENCE, 1200ms, nullptr, nullptr, nearReport));
    // Idle for more than three ticks, then a new approach is reported.
    ASSERT_EQ(act({"approach", "off"}), 0);
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(act({"approach", "on"}), 0);
    EXPECT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 3s, nullptr, nullptr, nearReport));
    ASSERT_EQ(act({"approach", "off"}), 0);
    stopIo();
}

TEST_F(IoApproach, FailedReadKeepsTheLastValue) {
    startIo();
    standAt(500, true);
    ASSERT_EQ(act({"approach", "on"}), 0);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 3s, nullptr, nullptr, nearReport));
    std::this_thread::sleep_for(600ms);  // held for a few ticks
    // The input cannot be read for a while: the approach still counts as
    // held, so it is not reported again when the input reads back.
    std::string value = board.path("/sys/class/gpio/gpio11/value");
    ASSERT_EQ(unlink(value.c_str()), 0);
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(act({"approach", "on"}), 0);
    EXPECT_FALSE(waitEvent(MQ_MEVENT_PRESENCE, 1500ms, nullptr, nullptr, nearReport));
    ASSERT_EQ(act({"approach", "off"}), 0);
    stopIo();
}

} // namespace
