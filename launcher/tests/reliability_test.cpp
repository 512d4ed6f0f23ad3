// Reliability figure, run by hand (scripts/reliability.sh): every program of
// the terminal killed 20 times at random moments under the launcher while a
// card is tapped again and again. Afterwards every program runs, the settings
// file and both databases are sound and every door opening has its event row.
#include <dirent.h>
#include <time.h>

#include <random>
#include <sstream>

#include "../../main/tests/linkpeers.h"
#include "term/crypto.h"

using namespace std::chrono_literals;

TEST(Reliability, DISABLED_KillEveryProgramTwentyTimesWhileCardsAreTapped) {
    tt::Board board;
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
    tt::Process launcher;
    ASSERT_TRUE(launcher.start("term_launcher", {"-r"}));
    ASSERT_TRUE(launcher.waitOutput("NFC reader: simulated reader opened", 60s)) << launcher.output();

    const char *programs[4] = {"term_main", "term_gui", "term_io", "term_facecam"};
    int kills[4] = {0, 0, 0, 0}, cameBack[4] = {0, 0, 0, 0};
    std::mt19937 rng(20261226);
    std::atomic<bool> tapping{true};
    std::atomic<int> taps{0};
    std::thread tapper([&] {
        while (tapping) {
            board.act({"card", "A1B2C3D4"});
            std::this_thread::sleep_for(std::chrono::milliseconds(400 + rng() % 600));
            board.act({"card-off"});
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            taps++;
        }
    });
    std::mt19937 pick(7);
    int left = 80;
    while (left > 0) {
        int i = (int)(pick() % 4);
        if (kills[i] == 20)
            continue;
        pid_t p = tt::pidOf(programs[i]);
        if (p <= 0) {
            std::this_thread::sleep_for(200ms);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pick() % 1500));
        if (kill(p, SIGKILL) != 0)
            continue;
        kills[i]++;
        left--;
        if (tt::waitFor([&] { pid_t q = tt::pidOf(programs[i]); return q > 0 && q != p; }, 30s))
            cameBack[i]++;
    }
    // Let the terminal settle, then stop the cards.
    ASSERT_TRUE(tt::waitFor([&] { for (auto p : programs) if (tt::pidOf(p) <= 0) return false; return true; }, 30s));
    std::this_thread::sleep_for(5s);
    tapping = false;
    tapper.join();
    std::this_thread::sleep_for(3s);
    launcher.signal(SIGINT);
    EXPECT_EQ(launcher.wait(60s), 0);

    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(cameBack[i], kills[i]) << programs[i];
        printf("%-13s killed %2d times, came back %2d times\n", programs[i], kills[i], cameBack[i]);
    }
    std::string env = tt::readFile(board.path("/mnt/data/db_setenv.dat"));
    ASSERT_EQ(env.size(), 384u);
    uint32_t crc;
    memcpy(&crc, env.data() + 12, 4);
    EXPECT_EQ(crc, crc32(env.data() + 32, 352));
    for (const char *db : {"/mnt/data/db_user1/DB_userT.bin", "/mnt/data/db_user2/DB_userT.bin",
                           "/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"})
        EXPECT_EQ(peers::rows(board.path(db), "PRAGMA integrity_check;"), std::vector<std::string>{"ok"}) << db;
    int opened = (int)board.traceTimes("gpio 176 1", 0).size();
    size_t rows1 = peers::rows(board.path("/mnt/data/db_log1/DB_userlog.bin"), "SELECT NO FROM USER_LOG;").size();
    size_t rows2 = peers::rows(board.path("/mnt/data/db_log2/DB_userlog.bin"), "SELECT NO FROM USER_LOG;").size();
    printf("taps %d, door openings %d, event rows %zu (main) %zu (backup)\n", taps.load(), opened, rows1, rows2);
    RecordProperty("door_openings", opened);
    RecordProperty("event_rows", (int)rows1);
    EXPECT_GE((int)rows1, opened);
    EXPECT_GE((int)rows2, opened);
}
