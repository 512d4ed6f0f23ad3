// Benchmark, disabled by default (run with --gtest_also_run_disabled_tests):
// USB exports of 100,000 event rows, the whole log (1963 p1 1) and a date
// range holding every row (p1 9), with the paced pauses scaled to 0; beside
// the floor: the log file copied onto the stick and flushed, and the same
// rows copied by one INSERT ... SELECT into a new database on the stick.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include "usbkit.h"

using namespace std::chrono_literals;

namespace {

struct UsbExportBench : usbkit::Stick {};

TEST_F(UsbExportBench, DISABLED_HundredThousandRows) {
    peers::writeSettings(board, nullptr);
    std::vector<logfix::Row> rows;
    rows.reserve(100000);
    char t[32];
    for (int i = 0; i < 100000; i++) {
        snprintf(t, sizeof t, "2026-03-%02d %02d:%02d:%02d", 1 + i / 50000, (i / 3600) % 24, (i / 60) % 60, i % 60);
        rows.push_back({t, "U" + std::to_string(i % 500)});
    }
    logfix::writeLog(board, rows);
    startMounted();
    struct Run {
        uint8_t kind;
        std::vector<uint8_t> payload;
        double seconds;
    } runs[] = {{1, {}, 0}, {9, {26, 3, 1, 26, 3, 2}, 0}};
    double total = 0;
    for (Run &r : runs) {
        size_t n = rig.gui.count(MQ_MGUI_USB_SET_DATA);
        double t0 = tt::nowMono();
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, r.kind, 0, r.payload));
        ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA, nullptr, n + 2, 60s)) << rig.main.output();
        r.seconds = tt::nowMono() - t0;
        total += r.seconds;
        EXPECT_EQ(rig.gui.of(MQ_MGUI_USB_SET_DATA).back().p2, 0);
        EXPECT_LE(r.seconds, 10.0) << "kind " << (int)r.kind;
    }
    for (auto &e : exports("log"))
        EXPECT_EQ(peers::rows(stick("/ktr01/" + e + "/DB_userlog.bin"), "SELECT count(*) FROM USER_LOG;"),
                  std::vector<std::string>{"100000"});
    printf("USB export of 100000 event rows: kind 1 %.2f s, kind 9 %.2f s, total %.2f s\n", runs[0].seconds,
           runs[1].seconds, total);
    // The floors, on the same board and stick.
    const std::string log = board.path("/mnt/data/db_log1/DB_userlog.bin");
    double c0 = tt::nowMono();
    {
        int in = open(log.c_str(), O_RDONLY | O_CLOEXEC);
        int out = open(stick("/floor_copy.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        char buf[1 << 16];
        ssize_t n;
        while ((n = read(in, buf, sizeof buf)) > 0)
            ASSERT_EQ(write(out, buf, (size_t)n), n);
        fsync(out);
        close(in);
        close(out);
    }
    double copy = tt::nowMono() - c0;
    c0 = tt::nowMono();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(stick("/floor_rows.bin").c_str(), &db), SQLITE_OK);
        std::string sql = "ATTACH '" + log + "' AS src; CREATE TABLE USER_LOG AS SELECT * FROM src.USER_LOG WHERE "
                          "REGTIME >= '2026-03-01' AND REGTIME < '2026-03-03';";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    double select = tt::nowMono() - c0;
    EXPECT_EQ(peers::rows(stick("/floor_rows.bin"), "SELECT count(*) FROM USER_LOG;"),
              std::vector<std::string>{"100000"});
    printf("floors: the log file copied and flushed %.2f s (kind 1 ratio %.2f); the rows by one INSERT ... SELECT "
           "%.2f s (kind 9 ratio %.2f)\n",
           copy, runs[0].seconds / copy, select, runs[1].seconds / select);
}

} // namespace
