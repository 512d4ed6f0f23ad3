// Door relay of term_io: pulses on 2104, the exit button and the time windows,
// seen in the GPIO trace of the simulated board.
#include "iotest.h"

using namespace iot;

namespace {

struct PulseCase {
    const char *name;
    uint8_t mode, seconds, doorOn, p1;
    bool opens;
    int openLevel;       // relay level while open
    double minS, maxS;   // how long the relay stays switched
};

void PrintTo(const PulseCase &c, std::ostream *os) { *os << c.name; }

class DoorPulse : public IoTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(DoorPulse, RelayFollowsTheRequest) {
    const PulseCase &c = GetParam();
    startIo();
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(c.mode, c.seconds, c.doorOn));
    sync();
    int idle = c.openLevel ? 0 : 1;
    if (c.doorOn) {
        // Mode 0 leaves the relay pin as it finds it: here never set up.
        EXPECT_EQ(pin(176), c.mode == 0 ? -1 : idle);
    }
    double t0 = nowMono();
    send(MQ_MEVENT_DOOR_OPEN, c.p1);
    std::string on = "gpio 176 " + std::to_string(c.openLevel);
    std::string off = "gpio 176 " + std::to_string(idle);
    if (!c.opens) {
        // Three door ticks and more: nothing switched.
        std::this_thread::sleep_for(400ms);
        sync();
        EXPECT_TRUE(edges(on, t0).empty());
        stopIo();
        return;
    }
    ASSERT_TRUE(tt::waitFor([&] { return !edges(off, t0).empty() && !edges(on, t0).empty(); },
                            ms(int(c.maxS * 1000) + 3000)));
    double up = edges(on, t0)[0], down = edges(off, t0)[0];
    EXPECT_LT(up - t0, 0.3);
    EXPECT_GE(down - up, c.minS);
    EXPECT_LE(down - up, c.maxS);
    EXPECT_EQ(pin(176), idle);
    stopIo();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorPulse,
    ::testing::Values(
        PulseCase{"Mode1OneTick", 1, 0, 1, 0, true, 1, 0.08, 0.25},
        PulseCase{"Mode1ThreeSeconds", 1, 3, 1, 0, true, 1, 2.9, 3.3},
        PulseCase{"Mode2NormallyClosed", 2, 0, 1, 1, true, 0, 0.08, 0.25},
        // p1 0 in mode 2 still locks the door again at the pulse's end.
        PulseCase{"Mode2PlainRequest", 2, 0, 1, 0, true, 0, 0.08, 0.25},
        PulseCase{"RelayUnused", 1, 0, 0, 0, false, 1, 0, 0},
        PulseCase{"ModeNoOpening", 0, 0, 1, 0, false, 1, 0, 0}),
    [](const ::testing::TestParamInfo<PulseCase> &i) { return std::string(i.param.name); });

class ExitButton : public IoTest {};

TEST_F(ExitButton, PressLongerThanOneTickOpens) {
    startIo();
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(1, 1));
    sync();
    double t0 = nowMono();
    ASSERT_EQ(act({"exit-button", "60"}), 0);
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(edges("gpio 176 1", t0).empty()) << "a 60 ms press opened the door";

    t0 = nowMono();
    ASSERT_EQ(act({"exit-button", "250"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 0", t0).empty(); }, 4s));
    auto up = edges("gpio 176 1", t0);
    ASSERT_FALSE(up.empty());
    EXPECT_LT(up[0] - t0, 0.35);
    stopIo();
}

TEST_F(ExitButton, NormallyClosedRelayOpensLow) {
    startIo();
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(2, 0));
    sync();
    EXPECT_EQ(pin(176), 1);
    double t0 = nowMono();
    ASSERT_EQ(act({"exit-button", "250"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 1", t0).empty(); }, 3s));
    auto low = edges("gpio 176 0", t0);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low[0], edges("gpio 176 1", t0)[0]);
    EXPECT_EQ(pin(176), 1);
    stopIo();
}

TEST_F(ExitButton, HeldButtonKeepsTheDoorOpen) {
    startIo();
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(1, 0));
    sync();
    double t0 = nowMono();
    ASSERT_EQ(act({"exit-button", "press"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 1", t0).empty(); }, 2s));
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(pin(176), 1);
    EXPECT_TRUE(edges("gpio 176 0", t0).empty());
    double released = nowMono();
    ASSERT_EQ(act({"exit-button", "release"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 0", t0).empty(); }, 2s));
    EXPECT_LT(edges("gpio 176 0", t0)[0] - released, 0.4);
    stopIo();
}

class DoorWindowClock : public IoTest {};

// Time windows: the relay level that a window holds, by relay mode, then the
// release when the windows are switched off.
struct WindowCase {
    const char *name;
    uint8_t mode;
    bool openWindow;  // else the lock window
    int held, released;
};

void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }

class DoorWindow : public IoTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(DoorWindow, HeldLevelFollowsTheRelayMode) {
    const WindowCase &c = GetParam();
    startIo();
    auto cfg = config(c.mode, 0);
    // A window whose start equals its end covers the whole day.
    cfg[c.openWindow ? IO_EV_NO_OPEN_WINDOW : IO_EV_NO_LOCK_WINDOW] = 0;
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    sync();
    EXPECT_EQ(pin(176), c.held);
    // A request is ignored while a window holds the door.
    double t1 = nowMono();
    send(MQ_MEVENT_DOOR_OPEN, 1);
    std::this_thread::sleep_for(400ms);
    sync();
    EXPECT_EQ(pin(176), c.held);
    EXPECT_TRUE(edges("gpio 176 " + std::to_string(1 - c.held), t1).empty());
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(c.mode, 0));
    sync();
    EXPECT_EQ(pin(176), c.released);
    stopIo();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorWindow,
    ::testing::Values(WindowCase{"Mode1Open", 1, true, 1, 0}, WindowCase{"Mode1Lock", 1, false, 0, 0},
                      WindowCase{"Mode2Open", 2, true, 0, 1}, WindowCase{"Mode2Lock", 2, false, 1, 1}),
    [](const ::testing::TestParamInfo<WindowCase> &i) { return std::string(i.param.name); });

// An open window 08:00-18:00 on the terminal's clock: it takes hold at
// 08:00:00 and lets go at 18:00:00, when the relay returns to closed.
TEST_F(DoorWindowClock, OpensAtTheStartAndReleasesAtTheEnd) {
    ASSERT_EQ(act({"set-time", "2027-01-04 07:59:57"}), 0);
    double set = nowMono();
    startIo();
    auto cfg = config(1, 0);
    cfg[IO_EV_NO_OPEN_WINDOW] = 0;
    const uint8_t window[4] = {8, 0, 18, 0};
    for (int i = 0; i < 4; i++)
        cfg[IO_EV_OPEN_WINDOW + i] = window[i];
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    sync();
    EXPECT_EQ(pin(176), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 1", set).empty(); }, 8s)) << io.output();
    double opened = edges("gpio 176 1", set)[0] - set;
    EXPECT_GE(opened, 1.9);  // not before 08:00:00 (the clock is set to whole seconds)
    EXPECT_LE(opened, 4.5);
    // Held open: a request changes nothing.
    double t1 = nowMono();
    send(MQ_MEVENT_DOOR_OPEN, 0);
    std::this_thread::sleep_for(300ms);
    sync();
    EXPECT_TRUE(edges("gpio 176 0", t1).empty());

    ASSERT_EQ(act({"set-time", "2027-01-04 17:59:57"}), 0);
    double end = nowMono();
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 176 0", end).empty(); }, 8s)) << io.output();
    double released = edges("gpio 176 0", end)[0] - end;
    EXPECT_GE(released, 1.9);
    EXPECT_LE(released, 4.5);
    stopIo();
}

} // namespace
