// From the card to the door relay with the real term_main and term_io on a
// simulated board, the card held at random moments (so every phase of the
// reader's poll and of term_io's GPIO tick is met), timed at the peer: the
// monotonic stamp of the relay edge in the board's GPIO trace. Off by default:
//   sim/sandbox --net build/tests/io_cardrelay_bench_test --gtest_also_run_disabled_tests
#include <algorithm>
#include <random>
#include <thread>

#include "../../main/tests/linkpeers.h"
#include "iotest.h"

using namespace iot;

namespace {

TEST(IoCardRelayBench, DISABLED_RandomTapPhases) {
    tt::Board board;
    tt::Process main, io;
    peers::GuiClient gui;
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    const int taps = 15;
    // A card of its own for every tap: no tap meets the decision's lock on
    // a card just seen.
    auto uid = [](int i) {
        char c[16];
        snprintf(c, sizeof c, "A1B2C3%02X", i);
        return std::string(c);
    };
    std::vector<peers::UserRow> users;
    for (int i = 0; i < taps; i++)
        users.push_back({std::to_string(1001 + i), uid(i) + "000", USERFLAG_CARD, "Kim"});
    peers::writeUsers(board, users);
    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    ASSERT_TRUE(gui.connect());
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 5s));

    auto edges = [&](int level, double since) { return board.traceTimes("gpio 176 " + std::to_string(level), since); };
    std::mt19937 rng(std::random_device{}());
    // After a grant the road takes no card for about four seconds (the
    // result's display time); each tap comes 4.75 s after the last one (the reader polls again
    // from 4.63 s: one second for the card to go, 310 ms, a 3 s poll, 310 ms), at a
    // random point of two of term_io's 100 ms GPIO ticks, into a running poll.
    std::uniform_int_distribution<int> phase(4750, 4950);
    double last = 0;
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    };
    std::vector<double> ms;
    for (int i = 0; i < taps; i++) {
        // The reader is back from the last card (its "done." after the
        // second it waits for the card to go).
        ASSERT_TRUE(tt::waitFor([&] { return count(io.output(), "done.") >= (size_t)i; }, 10s)) << io.output();
        // The random moment of the tap: a deliberate pause, not a wait for a result.
        double at = last + phase(rng) / 1000.0, now = nowMono();
        if (at > now)
            std::this_thread::sleep_for(std::chrono::microseconds((long)((at - now) * 1e6)));
        double t0 = nowMono();
        last = t0;
        ASSERT_EQ(board.act({"card", uid(i)}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(1, t0).empty(); }, 5s)) << main.output() << io.output();
        ms.push_back((edges(1, t0)[0] - t0) * 1000);
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(0, t0).empty(); }, 5s));
    }
    std::sort(ms.begin(), ms.end());
    printf("card to relay, %d taps at random moments of a running poll: median %.1f ms, range %.1f-%.1f ms, "
           "quartiles %.1f-%.1f ms\n",
           taps, ms[ms.size() / 2], ms.front(), ms.back(), ms[ms.size() / 4], ms[ms.size() * 3 / 4]);
    fflush(stdout);
    gui.close();
    for (tt::Process *p : {&io, &main}) {
        p->signal(SIGINT);
        p->wait(10s);
    }
    EXPECT_LT(ms.back(), 400.0);
}

} // namespace
