// The whole terminal under the launcher on a simulated board: the real four
// programs, a card held to the reader, a daemon killed and coming back.
#include <dirent.h>
#include <time.h>

#include <sstream>

#include "../../main/tests/linkpeers.h"

using namespace std::chrono_literals;

namespace {

struct Terminal : ::testing::Test {
    tt::Board board;
    tt::Process launcher;

    ~Terminal() override {
        if (launcher.running()) {
            launcher.signal(SIGINT);
            launcher.wait(30s);
        }
    }
    // Times the relay went to `level` since t0 (the door trace).
    std::vector<double> relay(int level, double t0) const { return board.traceTimes("gpio 176 " + std::to_string(level), t0); }
    size_t grants() const {
        return peers::rows(board.path("/mnt/data/db_log1/DB_userlog.bin"), "SELECT UID FROM USER_LOG WHERE UID='1001';")
            .size();
    }
    void tap() {
        double t0 = tt::nowMono();
        size_t before = grants();
        ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 10s)) << launcher.output();
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return grants() == before + 1; }, 10s));
    }
};

} // namespace

TEST_F(Terminal, CardGrantsAndAKilledDaemonComesBack) {
    if (!tt::fileExists(tt::binDir() + "/term_gui"))
        GTEST_SKIP() << "the whole terminal needs term_gui (built with TERM_GUI=ON)";
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    // term_gui says hello, term_main then starts the reader of term_io.
    ASSERT_TRUE(launcher.waitOutput("NFC reader: simulated reader opened", 40s)) << launcher.output();
    for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"})
        EXPECT_GT(tt::pidOf(p), 0) << p;
    tap();

    pid_t io = tt::pidOf("term_io");
    ASSERT_GT(io, 0);
    kill(io, SIGKILL);
    ASSERT_TRUE(tt::waitFor([&] { pid_t p = tt::pidOf("term_io"); return p > 0 && p != io; }, 20s));
    // The new term_io reads cards again.
    ASSERT_TRUE(tt::waitFor([&] {
        std::string out = launcher.output();
        size_t first = out.find("NFC reader: simulated reader opened");
        return first != std::string::npos && out.find("NFC reader: simulated reader opened", first + 1) != std::string::npos;
    }, 20s)) << launcher.output();
    tap();

    launcher.signal(SIGINT);
    EXPECT_EQ(launcher.wait(30s), 0);
    for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"})
        EXPECT_EQ(tt::pidOf(p), -1) << p;
}
