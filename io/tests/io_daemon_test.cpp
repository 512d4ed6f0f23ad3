// term_io as term_main sees it: hello, sync replies, stop, the LED states,
// LCD sleep and wake, presence, the tamper input and refused commands.
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <unistd.h>

#include "iotest.h"

using namespace iot;

namespace {

class IoDaemon : public IoTest {};

TEST_F(IoDaemon, HelloSyncAndStop) {
    startIo();
    send(MQ_MEVENT_SYNC_REQUEST);
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_AUDIO_BUSY, 5s, &p));
    EXPECT_EQ(p.mtype, MSGQ_ID_IO);
    EXPECT_EQ(p.p2, 0);
    EXPECT_EQ(p.len, 0);
    // Codes term_io does not handle are ignored.
    send(MQ_MEVENT_DEVICE_SET);
    send(MQ_DAEMON_HEARTBEAT);
    sync();
    stopIo();
    // The LEDs are off and the relay low after the stop.
    EXPECT_EQ(pin(168), 0);
    EXPECT_EQ(pin(175), 0);
    EXPECT_EQ(pin(170), 0);
}

TEST_F(IoDaemon, StartSoundAndBusyReply) {
    startIo();
    std::string trace = board.path("/tmp/sound-trace.log");
    ASSERT_TRUE(tt::waitFor([&] { return tt::readFile(trace).find("play 207") != std::string::npos; }, 5s));
    // Sound 1 lasts 1.5 s: the reply while it plays says busy.
    uint32_t sound = 1;
    std::vector<uint8_t> d(4);
    memcpy(d.data(), &sound, 4);
    send(MQ_MEVENT_SOUND_PLAY, 0, 1, d);
    send(MQ_MEVENT_SYNC_REQUEST);
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_AUDIO_BUSY, 5s, &p));
    EXPECT_EQ(p.p1, 1);
    ASSERT_TRUE(tt::waitFor([&] { return tt::readFile(trace).find("play 1\n") != std::string::npos; }, 3s));
    // And idle once it has ended.
    ASSERT_TRUE(tt::waitFor([&] {
        send(MQ_MEVENT_SYNC_REQUEST);
        return waitEvent(MQ_MEVENT_AUDIO_BUSY, 2s, &p) && p.p1 == 0;
    }, 6s));
    stopIo();
}

TEST_F(IoDaemon, InterruptStopsCleanly) {
    startIo();
    io.signal(SIGINT);
    EXPECT_EQ(io.wait(15s), 0) << io.output();
    EXPECT_NE(io.output().find("Closed program."), std::string::npos);
}

struct LedCase {
    const char *name;
    int state;
    int white, green, red;  // 0 off, 1 on, 2 blinking, -1 as before
};

void PrintTo(const LedCase &c, std::ostream *os) { *os << c.name; }

class LedState : public IoTest, public ::testing::WithParamInterface<LedCase> {};

TEST_P(LedState, TableOfStates) {
    const LedCase &c = GetParam();
    startIo();
    // From a known state: all three on.
    send(MQ_MEVENT_LED_STATE, 0x80);
    ASSERT_TRUE(tt::waitFor([&] { return pin(168) == 1 && pin(175) == 1 && pin(170) == 0; }, 3s));
    double t0 = nowMono();
    send(MQ_MEVENT_LED_STATE, (uint8_t)c.state);
    sync();
    const int pins[3] = {168, 175, 170};
    const int want[3] = {c.white < 0 ? 1 : c.white, c.green, c.red};
    // Steady LEDs settle within a tick; a blinking one toggles in its slow phase.
    std::this_thread::sleep_for(2500ms);
    for (int i = 0; i < 3; i++) {
        auto on = edges("gpio " + std::to_string(pins[i]) + " 1", t0);
        auto off = edges("gpio " + std::to_string(pins[i]) + " 0", t0);
        if (want[i] == 2) {
            EXPECT_GE(on.size(), 1u) << "pin " << pins[i];
            EXPECT_GE(off.size(), 1u) << "pin " << pins[i];
        } else {
            EXPECT_EQ(pin(pins[i]), want[i]) << "pin " << pins[i];
            EXPECT_TRUE((want[i] ? off : on).empty()) << "pin " << pins[i] << " changed";
        }
    }
    stopIo();
}

INSTANTIATE_TEST_SUITE_P(Cases, LedState,
                         ::testing::Values(LedCase{"Error", 0x40, 1, 0, 2},
                                           LedCase{"Normal", 0x80, 1, 1, 0},
                                           LedCase{"Off", 0x20, 0, 0, 0},
                                           LedCase{"ErrorWinsOverNormal", 0xC0, 1, 0, 2},
                                           LedCase{"Other", 0x01, -1, 0, 0}),
                         [](const ::testing::TestParamInfo<LedCase> &i) { return std::string(i.param.name); });

TEST_F(IoDaemon, DeviceControlSwitchesTheLedsOff) {
    startIo();
    ASSERT_TRUE(tt::waitFor([&] { return pin(168) == 1 && pin(175) == 1; }, 3s));
    double t0 = nowMono();
    send(MQ_MEVENT_DEVICE_CONTROL, 1, 1);  // p1 != 0: nothing
    send(MQ_MEVENT_DEVICE_CONTROL, 0, 0);  // p2 0: the LEDs stay
    sync();
    EXPECT_TRUE(edges("gpio 168 0", t0).empty());
    send(MQ_MEVENT_DEVICE_CONTROL, 0, 1);
    ASSERT_TRUE(tt::waitFor([&] { return !edges("gpio 168 0", t0).empty(); }, 2s));
    stopIo();
}

// The HME panel's start ends in display off and sleep in; a wake sends sleep
// out and display on.
std::vector<std::vector<uint8_t>> spiCommands(const std::string &raw) {
    std::vector<std::vector<uint8_t>> cmds;
    for (size_t i = 0; i + 3 < raw.size(); i += 2) {
        if ((uint8_t)raw[i] == 0x20 && (uint8_t)raw[i + 2] == 0x00) {
            cmds.push_back({(uint8_t)raw[i + 1], (uint8_t)raw[i + 3]});
            i += 2;
        }
    }
    return cmds;
}

TEST_F(IoDaemon, LcdSleepsAndWakesOnceEach) {
    startIo();
    std::string spi = board.path("/dev/spidev1.0");
    ASSERT_TRUE(tt::waitFor([&] { return io.output().find("LCD Vender [HME]") != std::string::npos; }, 5s));
    // The start-up sequence is long: wait until it has ended in display off, sleep in.
    const std::string tail("\x20\x28\x00\x00\x20\x10\x00\x00", 8);
    ASSERT_TRUE(tt::waitFor([&] {
        std::string raw = tt::readFile(spi);
        return raw.size() > 1000 && raw.compare(raw.size() - 8, 8, tail) == 0;
    }, 10s)) << tt::readFile(spi).size();
    size_t start = tt::readFile(spi).size();

    send(MQ_MEVENT_LCD_POWER, 0);
    ASSERT_TRUE(tt::waitFor([&] { return edges("lcd sleep").size() == 1; }, 3s));
    EXPECT_EQ(tt::readFile(board.path("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor")), "powersave\n");
    send(MQ_MEVENT_LCD_POWER, 1);
    ASSERT_TRUE(tt::waitFor([&] { return edges("lcd wake").size() == 1; }, 3s));
    send(MQ_MEVENT_LCD_POWER, 1);  // already awake: nothing
    sync();
    EXPECT_EQ(edges("lcd wake").size(), 1u);
    auto cmds = spiCommands(tt::readFile(spi).substr(start));
    std::vector<std::vector<uint8_t>> want = {{0x28, 0x00}, {0x10, 0x00}, {0x11, 0x00}, {0x29, 0x00}};
    EXPECT_EQ(cmds, want);
    stopIo();
}

TEST_F(IoDaemon, ConfigurationKeepsTheSleepBit) {
    startIo();
    send(MQ_MEVENT_LCD_POWER, 0);
    auto cfg = config(1, 0);
    cfg[IO_EV_LCD_STATE] = 0;  // whatever term_main sends, term_io keeps its own
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    send(MQ_MEVENT_LCD_POWER, 1);
    ASSERT_TRUE(tt::waitFor([&] { return edges("lcd wake").size() == 1; }, 3s));
    stopIo();
}

TEST_F(IoDaemon, PresenceIsReportedAndWakesTheLcd) {
    startIo();
    auto cfg = config(1, 0);
    cfg[IO_EV_PRESENCE_WAKE] = 1;
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    send(MQ_MEVENT_LCD_POWER, 0);
    ASSERT_TRUE(tt::waitFor([&] { return edges("lcd sleep").size() == 1; }, 3s));
    ASSERT_EQ(act({"presence", "500"}), 0);
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 5s, &p, nullptr,
                          [](const MsgQPacket &m) { return m.p1 == 1; }));
    ASSERT_TRUE(tt::waitFor([&] { return edges("lcd wake").size() == 1; }, 2s));
    ASSERT_EQ(act({"presence", "away"}), 0);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_PRESENCE, 5s, &p, nullptr,
                          [](const MsgQPacket &m) { return m.p1 == 0; }));
    stopIo();
}

// The near window: 200-1,200 mm, from 20 mm while an enrolment runs, up to
// 900 mm in low light.
struct NearCase {
    const char *name;
    int mm;
    bool enrolling, lowLight, near;
};

void PrintTo(const NearCase &c, std::ostream *os) { *os << c.name; }

class PresenceWindow : public IoTest, public ::testing::WithParamInterface<NearCase> {};

TEST_P(PresenceWindow, NearOrAway) {
    const NearCase &c = GetParam();
    if (c.lowLight)  // the image processor's exposure registers of a dark scene
        tt::writeFile(board.path("/dev/i2c-1/40/regs"), "3 0x66 7\n3 0x6d 0\n3 0x44 20\n");
    startIo();
    int id = -1;
    ASSERT_TRUE(tt::waitFor([&] { return (id = shmget(SHM_KEY, 0, 0)) >= 0; }, 5s));
    auto *common = (sCommon *)shmat(id, nullptr, 0);
    ASSERT_NE(common, (void *)-1);
    if (c.enrolling)
        __atomic_store_n(&common->fCmd, 1 << 24, __ATOMIC_RELAXED);
    std::this_thread::sleep_for(600ms);  // the light level is read every tick
    ASSERT_EQ(act({"presence", std::to_string(c.mm)}), 0);
    auto near = [](const MsgQPacket &m) { return m.p1 == 1; };
    EXPECT_EQ(waitEvent(MQ_MEVENT_PRESENCE, c.near ? 5s : 1500ms, nullptr, nullptr, near), c.near);
    shmdt(common);
    stopIo();
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenceWindow,
                         ::testing::Values(NearCase{"Normal500", 500, false, false, true},
                                           NearCase{"Close150", 150, false, false, false},
                                           NearCase{"Close150Enrolling", 150, true, false, true},
                                           NearCase{"Far1000", 1000, false, false, true},
                                           NearCase{"Far1000LowLight", 1000, false, true, false},
                                           NearCase{"Beyond1300", 1300, false, false, false}),
                         [](const ::testing::TestParamInfo<NearCase> &i) { return std::string(i.param.name); });

TEST_F(IoDaemon, TamperSetsTheDeviceErrorBit) {
    startIo();
    auto cfg = config(1, 0);
    cfg[IO_EV_TAMPER] = 1;
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    ASSERT_EQ(act({"tamper", "open"}), 0);
    MsgQPacket p;
    ASSERT_TRUE(waitEvent(MQ_MEVENT_DEVICE_ERROR, 8s, &p, nullptr,
                          [](const MsgQPacket &m) { return (m.p1 & 0x40) != 0; }));
    // Not watched any more: the bit clears within a check period.
    cfg[IO_EV_TAMPER] = 0;
    send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
    ASSERT_TRUE(waitEvent(MQ_MEVENT_DEVICE_ERROR, 8s, &p, nullptr,
                          [](const MsgQPacket &m) { return (m.p1 & 0x40) == 0; }));
    stopIo();
}

TEST_F(IoDaemon, ShortPayloadsAreRefused) {
    startIo();
    // 2105 with two of its four bytes.
    send(MQ_MEVENT_SOUND_PLAY, 0, 0, {1, 0});
    ASSERT_TRUE(io.waitOutput("command 2105 refused", 3s)) << io.output();
    // A 2101 whose length field claims 18 bytes of which 4 arrived.
    MsgQPacket pkt = tt::makePacket(MSGQ_ID_IO, MQ_MEVENT_EVENT_CONFIG, 0, 0, config(1, 0));
    int q = msgget(MSGQ_KEY_CLIENT, 0);
    ASSERT_GE(q, 0);
    struct {
        long mtype;
        uint8_t body[16];
    } raw;
    raw.mtype = MSGQ_ID_IO;
    memcpy(raw.body, &pkt.cmd, sizeof raw.body);
    ASSERT_EQ(msgsnd(q, &raw, sizeof raw.body, IPC_NOWAIT), 0);
    ASSERT_TRUE(io.waitOutput("command 2101 refused", 3s)) << io.output();
    // The door stays unconfigured: a request opens nothing.
    double t0 = nowMono();
    send(MQ_MEVENT_DOOR_OPEN, 0);
    std::this_thread::sleep_for(300ms);
    sync();
    EXPECT_TRUE(edges("gpio 176 1", t0).empty());
    stopIo();
}

TEST_F(IoDaemon, MissingDevicesAreSurvived) {
    // No export file, no brightness files, no distance sensor.
    unlink(board.path("/sys/class/gpio/export").c_str());
    unlink(board.path("/sys/class/backlight/colorled-up/brightness").c_str());
    ASSERT_EQ(system(("rm -rf '" + board.path("/dev/i2c-2/29") + "'").c_str()), 0);
    startIo();
    EXPECT_TRUE(io.waitOutput("Can't export GPIO", 3s));
    ASSERT_TRUE(io.waitOutput("Sensor offline", 5s)) << io.output();
    // The sensor failure arms the watchdog (a file here) after 3 s.
    ASSERT_TRUE(tt::waitFor([&] { return !edges("watchdog arm 1").empty(); }, 6s));
    EXPECT_NE(tt::readFile(board.path("/dev/watchdog")).find("arm 1"), std::string::npos);
    sync();
    stopIo();
}

TEST_F(IoDaemon, MissingLcdDeviceEndsTheDaemonForARestart) {
    unlink(board.path("/dev/spidev1.0").c_str());
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    EXPECT_EQ(io.wait(10s), 1) << io.output();
    EXPECT_NE(io.output().find("lcd_spi_enable error"), std::string::npos) << io.output();
}

} // namespace
