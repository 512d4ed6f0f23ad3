// Factory jig tests of term_io, driven over the raw queues as term_main
// forwards them: the test threads and their events, the short tests, and
// what reaches the board's traces.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "iotest.h"

using namespace iot;

namespace {

class Jig : public IoTest {
  protected:
    std::string soundTrace() const { return tt::readFile(board.path("/tmp/sound-trace.log")); }
    std::string tools() const { return tt::readFile(board.path("/tmp/board-tools.log")); }

    // The sounds started in the sound trace, in order.
    std::vector<int> playsList() const {
        std::vector<int> v;
        std::istringstream in(soundTrace());
        for (std::string l; std::getline(in, l);) {
            auto p = l.find(" play ");
            if (p != std::string::npos)
                v.push_back(atoi(l.c_str() + p + 6));
        }
        return v;
    }

    // Every event cmd that arrives within `window`, with its arrival time.
    std::vector<std::pair<double, MsgQPacket>> collect(int cmd, ms window) {
        std::vector<std::pair<double, MsgQPacket>> out;
        auto end = std::chrono::steady_clock::now() + window;
        while (std::chrono::steady_clock::now() < end) {
            MsgQPacket p;
            if (tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_IO, p, 50ms) && p.cmd == cmd)
                out.push_back({nowMono(), p});
        }
        return out;
    }

    // A trace line after t0 that begins with `head` and ends with `tail`.
    bool traced(const std::string &head, const std::string &tail, double t0) const {
        for (auto &l : trace())
            if (l.t >= t0 && l.what.compare(0, head.size(), head) == 0 && l.what.size() >= tail.size() &&
                l.what.compare(l.what.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }

    void write(const std::string &boardPath, const std::string &text) {
        std::ofstream(board.path(boardPath)) << text;
    }
};

// 4008 twice: one sound thread, one "start" event, the list in order.
TEST_F(Jig, SoundTestRunsOnceThroughTheList) {
    startIo();
    ASSERT_TRUE(tt::waitFor([&] { return !playsList().empty(); }, 5s));  // start-up sound
    size_t before = playsList().size();
    send(MQ_GUI_FACTORY_SOUND_PLAY, 0);
    send(MQ_GUI_FACTORY_SOUND_PLAY, 0);
    std::vector<int> want;
    for (int n = 1; n <= 15; n++)
        if (n != 7)
            want.push_back(n);
    for (int n = 101; n <= 115; n++)
        want.push_back(n);
    for (int n = 201; n <= 208; n++)
        want.push_back(n);
    auto events = collect(MQ_MEVENT_JIG_SOUND, 0ms);
    ASSERT_TRUE(tt::waitFor([&] {
        auto e = collect(MQ_MEVENT_JIG_SOUND, 100ms);
        events.insert(events.end(), e.begin(), e.end());
        return playsList().size() >= before + want.size() && io.output().find("current sound play : End") != std::string::npos;
    }, 40s)) << soundTrace();
    std::vector<int> all = playsList();
    std::vector<int> got(all.begin() + (long)before, all.end());
    EXPECT_EQ(got, want);
    ASSERT_FALSE(events.empty());
    for (auto &e : events)
        EXPECT_EQ(e.second.p1, 3);
    EXPECT_EQ(events.front().second.p2, 1);
    size_t begun = 0;
    for (size_t p = io.output().find("start thread_factory_SoundPlay_test"); p != std::string::npos;
         p = io.output().find("start thread_factory_SoundPlay_test", p + 1))
        begun++;
    EXPECT_EQ(begun, 1u);
    stopIo();
}

// The I/O test reports the exit button, the tamper input and the distance
// about every 300 ms until 4014 or 4012 with p1 1 ends it.
TEST_F(Jig, IoTestStreamsUntilEnded) {
    const std::pair<int, const char *> stoppers[] = {{MQ_GUI_FACTORY_IO_RELAY, "4014"},
                                                     {MQ_GUI_FACTORY_STATE_LED, "4012"}};
    startIo();
    ASSERT_EQ(act({"presence", "500"}), 0);
    ASSERT_EQ(act({"tamper", "open"}), 0);
    ASSERT_EQ(act({"exit-button", "press"}), 0);
    for (auto &s : stoppers) {
        SCOPED_TRACE(s.second);
        send(MQ_GUI_FACTORY_IO_RELAY, 0);
        send(MQ_GUI_FACTORY_IO_RELAY, 0);  // no second stream
        MsgQPacket p;
        ASSERT_TRUE(waitEvent(MQ_MEVENT_JIG_TOF, 5s, &p, nullptr, [](const MsgQPacket &q) {
            return std::string((const char *)q.data, q.len) == "0500 mm";
        })) << io.output();
        EXPECT_EQ(p.p1, 3);
        EXPECT_EQ(p.len, 7);
        std::vector<std::pair<double, MsgQPacket>> all;
        auto end = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < end) {
            MsgQPacket q;
            if (tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_IO, q, 50ms))
                all.push_back({nowMono(), q});
        }
        std::vector<double> tof;
        for (auto &e : all) {
            if (e.second.cmd == MQ_MEVENT_JIG_DOOR_SENSOR) {
                EXPECT_EQ(e.second.p2, 0);  // pressed
            }
            if (e.second.cmd == MQ_MEVENT_JIG_IO_INPUT) {
                EXPECT_EQ(e.second.p2, 1);  // open
            }
            if (e.second.cmd == MQ_MEVENT_JIG_TOF)
                tof.push_back(e.first);
        }
        // One stream: about five distance reports in 1.5 s, not ten.
        ASSERT_GE(tof.size(), 3u);
        EXPECT_LE(tof.size(), 6u);
        for (size_t i = 1; i < tof.size(); i++)
            EXPECT_NEAR(tof[i] - tof[i - 1], 0.3, 0.15);
        send(s.first, 1);
        ASSERT_TRUE(io.waitOutput("exit thread_io_state thread", 3s));
        sync();
        collect(MQ_MEVENT_JIG_TOF, 100ms);
        EXPECT_TRUE(collect(MQ_MEVENT_JIG_TOF, 700ms).empty());
        std::string out = io.output();
        size_t n = 0;
        for (size_t q = out.find("exit thread_io_state"); q != std::string::npos; q = out.find("exit thread_io_state", q + 1))
            n++;
        EXPECT_EQ(n, (size_t)(&s - stoppers) + 1);
    }
    stopIo();
}

// The state LEDs and the relay type act at once on the pins.
TEST_F(Jig, LedsAndRelayType) {
    struct Row {
        int cmd;
        uint8_t p1, p2;
        int white, green, red;  // -1: not looked at
        int relay;
    } rows[] = {
        {MQ_GUI_FACTORY_STATE_LED, 3, 0, 0, 0, 1, -1},
        {MQ_GUI_FACTORY_STATE_LED, 3, 1, 0, 1, 0, -1},
        {MQ_GUI_FACTORY_STATE_LED, 3, 3, 1, 0, 0, -1},
        {MQ_GUI_FACTORY_STATE_LED, 3, 2, 0, 0, 0, -1},  // white off is the last step
        {MQ_GUI_FACTORY_STATE_LED, 3, 3, 1, 0, 0, -1},
        {MQ_GUI_FACTORY_STATE_LED, 1, 0, 0, 0, 0, -1},
        {MQ_GUI_FACTORY_IO_RELAY, 3, 0, -1, -1, -1, 1},
        {MQ_GUI_FACTORY_IO_RELAY, 3, 1, -1, -1, -1, 0},
    };
    startIo();
    send(MQ_GUI_FACTORY_IO_RELAY, 0);  // the I/O test sets the relay pin up
    for (auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.cmd << " " << (int)r.p1 << " " << (int)r.p2);
        send(r.cmd, r.p1, r.p2);
        sync();
        EXPECT_TRUE(tt::waitFor([&] {
            return (r.white < 0 || pin(168) == r.white) &&
                   (r.green < 0 || pin(175) == r.green) && (r.red < 0 || pin(170) == r.red) &&
                   (r.relay < 0 || pin(176) == r.relay);
        }, 2s)) << pin(168) << pin(175) << pin(170) << " relay " << pin(176);
    }
    EXPECT_FALSE(edges("gpio 176 0").empty());
    send(MQ_GUI_FACTORY_IO_RELAY, 1);
    stopIo();
}

// 4035: eth0's address, six zero bytes when it cannot be read.
TEST_F(Jig, MacAddress) {
    startIo();
    write("/sys/class/net/eth0/address", "00:1a:2b:3c:4d:5e\n");
    send(MQ_GUI_FACTORY_MAC, 0);
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_JIG_MAC, 5s, &p)) << io.output();
    EXPECT_EQ(p.p1, 3);
    EXPECT_EQ(p.p2, 0);
    ASSERT_EQ(p.len, 6);
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + 6), (std::vector<uint8_t>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_TRUE(io.waitOutput("mac address : 001A2B3C4D5E", 2s));
    unlink(board.path("/sys/class/net/eth0/address").c_str());
    send(MQ_GUI_FACTORY_MAC, 0);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_JIG_MAC, 5s, &p));
    ASSERT_EQ(p.len, 6);
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + 6), std::vector<uint8_t>(6, 0));
    stopIo();
}

// The memory test alternates eMMC and USB every 1.5 s and leaves no file.
TEST_F(Jig, MemoryTestAlternates) {
    startIo();
    send(MQ_GUI_FACTORY_MEMORY_EMMC, 0);
    send(MQ_GUI_FACTORY_MEMORY_USB, 0);  // the same thread: not a second one
    MsgQPacket e, u;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_MEMORY_EMMC, 5s, &e)) << io.output();
    double te = nowMono();
    ASSERT_TRUE(waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u));
    EXPECT_NEAR(nowMono() - te, 1.5, 0.4);
    EXPECT_EQ(e.p1, 3);
    EXPECT_EQ(e.p2, 1);
    EXPECT_EQ(u.p2, 0);  // no stick
    ASSERT_EQ(act({"usb-plug"}), 0);
    // Plugged but not mounted: the bare folder is not the stick.
    waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u));
    EXPECT_EQ(u.p2, 0) << io.output();
    EXPECT_TRUE(io.waitOutput("USB is not mounted on /mnt/usb", 1s));
    {
        std::string mount = board.path("/bin/mount");
        std::string cmd = "TERM_ROOT=" + board.path("") + " " + mount + " -t vfat " + board.path("/dev/sda1") +
                          " " + board.path("/mnt/usb");
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    ASSERT_TRUE(waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u, nullptr, [](const MsgQPacket &q) { return q.p2 == 1; }));
    // A stick without its folder fails the file test.
    std::string usb = board.path("/mnt/usb");
    std::string aside = usb + ".aside";
    ASSERT_EQ(rename(usb.c_str(), aside.c_str()), 0);
    waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_MEMORY_USB, 5s, &u));
    EXPECT_EQ(u.p2, 0);
    ASSERT_EQ(rename(aside.c_str(), usb.c_str()), 0);
    send(MQ_GUI_FACTORY_MEMORY_SD, 1);
    ASSERT_TRUE(io.waitOutput("exit thread_factory_Memory_test thread", 3s));
    EXPECT_EQ(access(board.path("/mnt/data/test.bin").c_str(), F_OK), -1);
    EXPECT_EQ(access(board.path("/mnt/usb/test.bin").c_str(), F_OK), -1);
    EXPECT_EQ(access(board.path("/sticks/stick1/test.bin").c_str(), F_OK), -1);
    EXPECT_EQ(tools().find("rm "), std::string::npos);
    stopIo();
}

// The clock test reads the board's hardware clock every second and sets
// only the terminal's clock; a missing clock reads as zeros.
TEST_F(Jig, ClockTestReportsTheHardwareClock) {
    startIo();
    write("/dev/rtc0", "2024-03-05 09:05:00\n");
    time_t host0 = time(nullptr);
    send(MQ_GUI_FACTORY_RTC, 0);
    auto got = collect(MQ_MEVENT_JIG_RTC, 2600ms);
    ASSERT_GE(got.size(), 2u) << io.output();
    for (auto &g : got) {
        EXPECT_EQ(g.second.p1, 3);
        ASSERT_EQ(g.second.len, 6);
        EXPECT_EQ(std::vector<uint8_t>(g.second.data, g.second.data + 6),
                  (std::vector<uint8_t>{0x7C, 0x02, 0x05, 0x09, 0x05, 0x00}));
    }
    EXPECT_NEAR(got[1].first - got[0].first, 1.0, 0.3);
    EXPECT_LE(std::llabs((long long)(time(nullptr) - host0)), 5);
    unlink(board.path("/dev/rtc0").c_str());
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_JIG_RTC, 3s, &p, nullptr, [](const MsgQPacket &q) { return q.data[0] == 0; }));
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + 6), std::vector<uint8_t>(6, 0));
    send(MQ_GUI_FACTORY_RTC, 1);
    ASSERT_TRUE(io.waitOutput("exit thread_factory_Rtc_test thread", 3s));
    stopIo();
}

// A restart plays 206, runs the clean-up, arms the watchdog 5 s later and the
// daemon carries on.
TEST_F(Jig, RestartArmsTheWatchdogAndCarriesOn) {
    startIo();
    double t0 = nowMono();
    send(MQ_GUI_FACTORY_RESTART, 0);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("watchdog arm 1", t0).empty(); }, 20s)) << io.output();
    double tw = edges("watchdog arm 1", t0).front();
    EXPECT_GE(tw - t0, 4.9);
    EXPECT_NE(tools().find("clean.sh"), std::string::npos);
    EXPECT_TRUE(tt::waitFor([&] {
        auto v = playsList();
        return std::find(v.begin(), v.end(), 206) != v.end();
    }, 15s)) << soundTrace();
    sync();
    stopIo();
}

// The power test: volume steps, the IR LED, the state LEDs and the
// backlight, the 23 sounds one second apart; its end undoes them.
TEST_F(Jig, PowerTestAndItsEnd) {
    startIo();
    double t0 = nowMono();
    send(MQ_GUI_FACTORY_PWR, 0);
    ASSERT_TRUE(tt::waitFor([&] {
        auto v = playsList();
        return !v.empty() && v.back() == 208;
    }, 30s)) << soundTrace();
    // The LED task owns the state pins and rewrites them at its next tick;
    // the red one was off before, so its switch shows in the trace.
    EXPECT_FALSE(edges("gpio 170 1", t0).empty());
    EXPECT_TRUE(traced("brightness", " 10", t0));
    std::string st = soundTrace();
    EXPECT_NE(st.find("volume 0\n"), std::string::npos);
    EXPECT_NE(st.find("volume 127\n"), std::string::npos);
    sync();
    double t1 = nowMono();
    send(MQ_GUI_FACTORY_PWR, 1);
    sync();
    EXPECT_TRUE(traced("brightness", " 6", t1));
    EXPECT_NE(soundTrace().find("volume 100\n", st.size()), std::string::npos);
    EXPECT_TRUE(io.waitOutput("MQ_GUI_FACTORY_SOUND_VOL vol ---> 10", 1s));
    stopIo();
}

// A card held in the field plays 201 once per read.
TEST_F(Jig, CardTestPlaysPerRead) {
    startIo();
    send(MQ_MEVENT_NFC_START);
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 5s));
    send(MQ_GUI_FACTORY_CARD, 0);
    ASSERT_TRUE(io.waitOutput("start thread_factory_RfCard_test", 3s));
    auto count201 = [&] {
        auto v = playsList();
        return std::count(v.begin(), v.end(), 201);
    };
    ASSERT_EQ(act({"card", "11223344"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return count201() >= 2; }, 10s)) << io.output();
    send(MQ_GUI_FACTORY_CARD, 1);
    ASSERT_TRUE(io.waitOutput("exit thread_factory_RfCard_test thread", 3s));
    act({"card-off"});
    stopIo();
}

// The stop ends a running test and joins it before the daemon closes.
TEST_F(Jig, StopJoinsRunningTests) {
    startIo();
    send(MQ_GUI_FACTORY_IO_RELAY, 0);
    send(MQ_GUI_FACTORY_RTC, 0);
    send(MQ_GUI_FACTORY_MEMORY_EMMC, 0);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_JIG_RTC, 5s, nullptr));
    stopIo();
    std::string out = io.output();
    size_t closed = out.find("Closed program.");
    EXPECT_LT(out.find("exit thread_io_state thread"), closed);
    EXPECT_LT(out.find("exit thread_factory_Rtc_test thread"), closed);
    EXPECT_LT(out.find("exit thread_factory_Memory_test thread"), closed);
}

} // namespace
