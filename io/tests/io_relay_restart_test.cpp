// The door relay is driven to its locked level when term_io starts and when it
// stops: a relay held by a term_io that ended in mid-pulse (killed) is
// released as soon as term_io runs again, not only at the next pulse.
#include <sys/stat.h>

#include "iotest.h"
#include "term/envdefaults.h"

using namespace iot;

namespace {

class RelayRestart : public IoTest {};

TEST_F(RelayRestart, HeldRelayIsReleasedAtStartAndStop) {
    struct Case {
        const char *what;
        int signal;
    } cases[] = {{"killed in mid-pulse, then started again", SIGKILL},
                 {"stopped in mid-pulse", SIGINT}};
    // The settings file names the relay mode (1) that the restart locks.
    TmSetEnv env;
    envdef_fill(&env, 0);
    env.devDoorOn = 1;
    env.door_event_opt = 1;
    ASSERT_EQ(envdef_writeFile(ENV_FILE_DAT, &env, 0), 0);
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

// term_io learns the relay mode from the settings file before it touches the
// relay: restarted without a configuration from term_main, a door never
// stands at its open level, and with no readable settings the pin stays as
// term_io finds it.

namespace {

class RelayModeAtStart : public IoTest {
  protected:
    void writeSettings(const char *path, uint8_t mode) {
        TmSetEnv env;
        envdef_fill(&env, 0);
        env.devDoorOn = 1;
        env.door_event_opt = mode;
        ASSERT_EQ(envdef_writeFile(path, &env, 0), 0);
    }
    void damage(const std::string &boardPath) {
        std::string f = tt::readFile(board.path(boardPath));
        ASSERT_FALSE(f.empty());
        f[200] ^= 0x20;
        ASSERT_TRUE(tt::writeFile(board.path(boardPath), f));
    }
};

TEST_F(RelayModeAtStart, KilledAndStartedWithoutConfigurationKeepsTheLockedLevel) {
    struct Case {
        const char *what;
        uint8_t mode;
        bool damagedFile, damagedBackup;
        int held;  // the level the relay must keep: -1 as found
    } cases[] = {
        {"normally closed", 2, false, false, 1},
        {"normally open", 1, false, false, 0},
        {"normally closed, file damaged, backup good", 2, true, false, 1},
        {"normally closed, both copies damaged", 2, true, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(ENV_FILE_DAT, c.mode);
        writeSettings(ENV_FILE_BAK, c.mode);
        startIo();
        send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(c.mode, 1));
        sync();
        int locked = c.mode == 2 ? 1 : 0;
        ASSERT_EQ(pin(176), locked);
        if (c.damagedFile)
            damage(ENV_FILE_DAT);
        if (c.damagedBackup)
            damage(ENV_FILE_BAK);
        double t0 = nowMono();
        io.signal(SIGKILL);
        ASSERT_GE(io.wait(10s), 0);
        startIo();
        // Three seconds without a configuration, as while term_main cannot start.
        std::this_thread::sleep_for(3s);
        std::string open = "gpio 176 " + std::to_string(1 - locked);
        EXPECT_TRUE(edges(open, t0).empty()) << io.output();
        EXPECT_EQ(pin(176), locked);
        if (c.held < 0)
            EXPECT_NE(io.output().find("door relay left as it is"), std::string::npos) << io.output();
        else
            EXPECT_NE(io.output().find("door relay locked (" + std::to_string(c.held) + ")"), std::string::npos)
                << io.output();
        stopIo();
    }
}

// Relay mode 0 (the relay not used, as in the factory settings) drives the
// pin at no start, configuration or stop: a normally-closed door whose
// settings were lost keeps its locked level, and so does an open one.
TEST_F(RelayModeAtStart, ModeZeroLeavesThePinAsFound) {
    for (int found : {1, 0}) {
        SCOPED_TRACE("relay found at " + std::to_string(found));
        std::string dir = board.path("/sys/class/gpio/gpio176");
        mkdir(dir.c_str(), 0755);
        ASSERT_TRUE(tt::writeFile(dir + "/direction", "out\n"));
        ASSERT_TRUE(tt::writeFile(dir + "/value", std::to_string(found) + "\n"));
        writeSettings(ENV_FILE_DAT, 0);
        writeSettings(ENV_FILE_BAK, 0);
        double t0 = nowMono();
        startIo();
        for (uint8_t doorOn : {0, 1}) {
            auto cfg = config(0, 1, doorOn);
            cfg[IO_EV_NO_OPEN_WINDOW] = 0;  // an open window all day: nothing to drive either
            send(MQ_MEVENT_EVENT_CONFIG, 0, 0, cfg);
            send(MQ_MEVENT_DOOR_OPEN, 1);
            sync();
            send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(0, 1, doorOn));
            sync();
        }
        io.signal(SIGKILL);
        ASSERT_GE(io.wait(10s), 0);
        startIo();
        stopIo();
        std::vector<std::string> writes;
        for (auto &l : trace())
            if (l.t >= t0 && l.what.compare(0, 9, "gpio 176 ") == 0)
                writes.push_back(l.what);
        EXPECT_EQ(writes, std::vector<std::string>{}) << io.output();
        EXPECT_EQ(pin(176), found);
        EXPECT_NE(io.output().find("relay mode 0: door relay left as it is"), std::string::npos) << io.output();
    }
}

// A configuration arriving mid-pulse (term_gui or term_main restarted) that
// keeps the relay mode leaves the pulse its full length.
TEST_F(RelayModeAtStart, ConfigurationDuringAPulseKeepsItWhole) {
    for (uint8_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        startIo();
        send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(mode, 1));
        sync();
        int locked = mode == 2 ? 1 : 0;
        std::string on = "gpio 176 " + std::to_string(1 - locked), off = "gpio 176 " + std::to_string(locked);
        double t0 = nowMono();
        send(MQ_MEVENT_DOOR_OPEN, 1);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(on, t0).empty(); }, 2s));
        std::this_thread::sleep_for(300ms);
        send(MQ_MEVENT_EVENT_CONFIG, 0, 0, config(mode, 1));
        sync();
        ASSERT_TRUE(tt::waitFor([&] { return !edges(off, t0).empty(); }, 3s));
        double up = edges(on, t0)[0], down = edges(off, t0)[0];
        EXPECT_GE(down - up, 0.95);
        EXPECT_LE(down - up, 1.4);
        stopIo();
    }
}

} // namespace
