// A normally-closed door whose settings are lost stays locked: the relay of a
// board wired normally closed (mode 2) reads locked (1); both settings copies
// are removed, or both damaged. The launcher writes the factory settings (or
// term_main, finding nothing valid, saves them), whose relay mode is 0; term_io,
// started, killed and started again by the launcher, and stopped with it,
// never drives the relay: the board's GPIO trace holds no write of pin 176.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "../../main/tests/roads.h"

using namespace std::chrono_literals;

namespace {

size_t occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

struct LostCase {
    const char *name;
    bool damaged;  // else removed
};

void PrintTo(const LostCase &c, std::ostream *os) { *os << c.name; }

struct NcDoorSettingsLost : ::testing::TestWithParam<LostCase> {
    tt::Board board;
    tt::Process launcher;
    peers::GuiClient gui;

    ~NcDoorSettingsLost() override {
        gui.close();
        if (launcher.running()) {
            launcher.signal(SIGINT);
            launcher.wait(30s);
        }
    }
    // Every trace line about the relay pin (its direction and level writes).
    std::vector<std::string> relayTrace() const {
        std::vector<std::string> out;
        std::istringstream in(tt::readFile(board.path("/tmp/board-trace.log")));
        for (std::string l; std::getline(in, l);) {
            auto sp = l.find(' ');
            if (sp != std::string::npos && l.compare(sp + 1, 9, "gpio 176 ") == 0)
                out.push_back(l.substr(sp + 1));
        }
        return out;
    }
    void damage(const char *boardPath) {
        std::string f = tt::readFile(board.path(boardPath));
        ASSERT_EQ(f.size(), (size_t)SETENV_FILE_SIZE);
        f[SETENV_HEADER_SIZE + 106] ^= 0x20;
        ASSERT_TRUE(tt::writeFile(board.path(boardPath), f));
    }
};

TEST_P(NcDoorSettingsLost, RelayIsNeverDrivenThroughRestartsAndKills) {
    const LostCase &c = GetParam();
    // The board as a normally-closed door left it: the relay an output, locked.
    std::string pin = board.path("/sys/class/gpio/gpio176");
    ASSERT_EQ(mkdir(pin.c_str(), 0755), 0);
    ASSERT_TRUE(tt::writeFile(pin + "/direction", "out\n"));
    ASSERT_TRUE(tt::writeFile(pin + "/value", "1\n"));
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 2;
    });
    ASSERT_EQ(link(board.path(ENV_FILE_DAT).c_str(), board.path(ENV_FILE_BAK).c_str()), 0);
    if (c.damaged) {
        // Two separate files, each with one flipped byte.
        std::string f = tt::readFile(board.path(ENV_FILE_DAT));
        unlink(board.path(ENV_FILE_BAK).c_str());
        ASSERT_TRUE(tt::writeFile(board.path(ENV_FILE_BAK), f));
        ASSERT_NO_FATAL_FAILURE(damage(ENV_FILE_DAT));
        ASSERT_NO_FATAL_FAILURE(damage(ENV_FILE_BAK));
    } else {
        unlink(board.path(ENV_FILE_DAT).c_str());
        unlink(board.path(ENV_FILE_BAK).c_str());
    }
    unlink(board.path("/ktr1/term_gui").c_str());
    unlink(board.path("/ktr1/term_facecam").c_str());
    peers::useSimulatedReader();

    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    // The screen's hello: term_main configures term_io (relay mode 0).
    ASSERT_TRUE(gui.connect(40s)) << launcher.output();
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(launcher.waitOutput("event config: door 0, relay mode 0", 40s)) << launcher.output();
    for (int kill = 1; kill <= 2; kill++) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        pid_t io = tt::pidOf("term_io");
        ASSERT_GT(io, 0);
        ASSERT_EQ(::kill(io, SIGKILL), 0);
        ASSERT_TRUE(tt::waitFor([&] { pid_t p = tt::pidOf("term_io"); return p > 0 && p != io; }, 30s))
            << launcher.output();
        ASSERT_TRUE(tt::waitFor(
            [&] { return occurrences(launcher.output(), "event config: door 0, relay mode 0") > (size_t)kill; }, 30s))
            << launcher.output();
    }
    gui.close();
    launcher.signal(SIGINT);
    EXPECT_EQ(launcher.wait(30s), 0);
    EXPECT_EQ(tt::pidOf("term_io"), -1);
    EXPECT_GE(occurrences(launcher.output(), "422(3):Closed program."), 1u) << launcher.output();
    // Not one write of the relay: no direction, no level, at no start, configuration or stop.
    EXPECT_EQ(relayTrace(), std::vector<std::string>{}) << launcher.output();
    EXPECT_EQ(tt::readFile(pin + "/value"), "1\n");
    EXPECT_EQ(tt::readFile(pin + "/direction"), "out\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, NcDoorSettingsLost,
                         ::testing::Values(LostCase{"BothCopiesRemoved", false}, LostCase{"BothCopiesDamaged", true}),
                         [](const ::testing::TestParamInfo<LostCase> &i) { return std::string(i.param.name); });

} // namespace
