// The terminal under the launcher while term_gui is not installed: the other
// three programs run, a link client says the user interface's hello, a card
// grants, and a killed term_io comes back and reads cards again.
#include <time.h>
#include <unistd.h>

#include <sstream>

#include "../../main/tests/linkpeers.h"

using namespace std::chrono_literals;

namespace {

double monoNow() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

size_t occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

struct TerminalNoGui : ::testing::Test {
    tt::Board board;
    tt::Process launcher;
    peers::GuiClient gui;

    ~TerminalNoGui() override {
        gui.close();
        if (launcher.running()) {
            launcher.signal(SIGINT);
            launcher.wait(30s);
        }
    }
    bool relayPulsedSince(double t0) const {
        std::istringstream in(tt::readFile(board.path("/tmp/board-trace.log")));
        for (std::string l; std::getline(in, l);) {
            auto sp = l.find(' ');
            if (sp != std::string::npos && l.substr(sp + 1) == "gpio 176 1" && atof(l.c_str()) >= t0)
                return true;
        }
        return false;
    }
    size_t grants() const {
        return peers::rows(board.path("/mnt/data/db_log1/DB_userlog.bin"), "SELECT UID FROM USER_LOG WHERE UID='1001';")
            .size();
    }
    void tap() {
        double t0 = monoNow();
        size_t before = grants();
        size_t shown = gui.count(MQ_MGUI_AUTH_RESULT);
        ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return relayPulsedSince(t0); }, 10s)) << launcher.output();
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return grants() == before + 1; }, 10s));
        EXPECT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, shown + 1, 5s));
    }
};

} // namespace

TEST_F(TerminalNoGui, RunsWithoutTheUserInterfaceProgram) {
    unlink(board.path("/ktr1/term_gui").c_str());
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(gui.connect(40s)) << launcher.output();
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(launcher.waitOutput("NFC reader: simulated reader opened", 40s)) << launcher.output();
    for (const char *p : {"term_main", "term_io", "term_facecam"})
        EXPECT_GT(tt::pidOf(p), 0) << p;
    EXPECT_EQ(tt::pidOf("term_gui"), -1);
    ASSERT_NO_FATAL_FAILURE(tap());

    pid_t io = tt::pidOf("term_io");
    ASSERT_GT(io, 0);
    kill(io, SIGKILL);
    ASSERT_TRUE(tt::waitFor([&] { pid_t p = tt::pidOf("term_io"); return p > 0 && p != io; }, 20s));
    ASSERT_TRUE(tt::waitFor([&] { return occurrences(launcher.output(), "NFC reader: simulated reader opened") >= 2; },
                            20s))
        << launcher.output();
    ASSERT_NO_FATAL_FAILURE(tap());
    // The missing program is reported, never fatal.
    EXPECT_GE(occurrences(launcher.output(), "program missing, /ktr1/term_gui"), 1u);

    gui.close();
    launcher.signal(SIGINT);
    EXPECT_EQ(launcher.wait(30s), 0);
    for (const char *p : {"term_main", "term_io", "term_facecam"})
        EXPECT_EQ(tt::pidOf(p), -1) << p;
}
