// The card road through the real term_main and term_io (under the launcher)
// while the data partition is full, then with space back: the taps are
// answered throughout, and both event logs end with the same rows, under the
// same numbers, without a restart.
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <sstream>

#include "fulldisk.h"
#include "linkpeers.h"

using namespace std::chrono_literals;

namespace {

const char kLogMain[] = "/mnt/data/db_log1/DB_userlog.bin";
const char kLogBackup[] = "/mnt/data/db_log2/DB_userlog.bin";

double monoNow() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

// One user per tap: no tap falls into the hold time of the one before.
const std::vector<std::pair<std::string, std::string>> kUsers = {
    {"2001", "A1B2C3D4"}, {"2002", "B1B2C3D4"}, {"2003", "C1B2C3D4"}, {"2004", "D1B2C3D4"}};

struct FullDiskRoad : ::testing::Test {
    tt::Board board;
    fulldisk::DataPartition data;
    tt::Process launcher;
    peers::GuiClient gui;

    ~FullDiskRoad() override {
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
    std::vector<std::string> logRows(const char *copy) const {
        return peers::rows(board.path(copy), "SELECT NO || ' ' || UID FROM USER_LOG ORDER BY NO;");
    }
    // A tap the door answers, whatever the disk takes.
    void tap(size_t user) {
        double t0 = monoNow();
        size_t shown = gui.count(MQ_MGUI_AUTH_RESULT);
        ASSERT_EQ(board.act({"card", kUsers[user].second}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return relayPulsedSince(t0); }, 20s)) << launcher.output();
        EXPECT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, shown + 1, 10s));
        ASSERT_EQ(board.act({"card-off"}), 0);
    }
};

} // namespace

TEST_F(FullDiskRoad, BothLogsHoldTheSameRowsOnceSpaceIsBack) {
    std::string why = data.mountBoardData(board, 4 * 1024 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    unlink(board.path("/ktr1/term_gui").c_str());
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    std::vector<peers::UserRow> users;
    for (const auto &u : kUsers)
        users.push_back({u.first, u.second + "000", USERFLAG_CARD, "Kim"});
    peers::writeUsers(board, users);
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(gui.connect(40s)) << launcher.output();
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(launcher.waitOutput("NFC reader: simulated reader opened", 40s)) << launcher.output();
    ASSERT_NO_FATAL_FAILURE(tap(0));
    ASSERT_TRUE(tt::waitFor([&] { return logRows(kLogMain).size() == 1 && logRows(kLogBackup).size() == 1; },
                            10s));

    ASSERT_TRUE(data.fill());
    ASSERT_NO_FATAL_FAILURE(tap(1));
    ASSERT_NO_FATAL_FAILURE(tap(2));
    // The full partition refused the rows to a copy at least (else this
    // test shows nothing).
    EXPECT_NE(logRows(kLogMain), logRows(kLogBackup));

    data.release();
    ASSERT_NO_FATAL_FAILURE(tap(3));
    std::vector<std::string> want;
    ASSERT_TRUE(tt::waitFor([&] {
        std::vector<std::string> m = logRows(kLogMain), b = logRows(kLogBackup);
        want = m;
        return m.size() == kUsers.size() && m == b;
    }, 90s)) << "main:\n" << ::testing::PrintToString(logRows(kLogMain)) << "\nbackup:\n"
             << ::testing::PrintToString(logRows(kLogBackup));
    // Every tap once, under numbers in the order of the taps.
    for (size_t i = 0; i < kUsers.size(); i++)
        EXPECT_EQ(want[i].substr(want[i].find(' ') + 1), kUsers[i].first) << i;
    EXPECT_GT(tt::pidOf("term_main"), 0);
}
