// Benchmark, disabled by default (run with --gtest_also_run_disabled_tests):
// event-log pages (1975 in, 2975 out) and counts (1976) over 1,000,000 rows,
// as the log list asks for them.
#include <stdio.h>

#include "logfixture.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

std::vector<uint8_t> query(uint32_t offset, const char *uid = nullptr) {
    std::vector<uint8_t> b(40, 0);
    if (uid)
        memcpy(b.data() + 1, uid, strlen(uid));
    b[0] = uid ? 1 : 0;
    b[20] = 30;
    memcpy(b.data() + 24, &offset, 4);
    return b;
}

TEST(LogPageBench, DISABLED_MillionRows) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    std::vector<logfix::Row> rows;
    const int n = 1000000;
    rows.reserve(n);
    char t[32];
    for (int i = 0; i < n; i++) {
        int s = i * 2;  // two seconds apart, about 23 days
        snprintf(t, sizeof t, "2026-02-%02d %02d:%02d:%02d", 1 + s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60);
        rows.push_back({t, "U" + std::to_string(100000 + i % 1000), 1 + i % 4, 1 + i % 2, i % 17 != 0});
    }
    logfix::writeLog(r.board, rows);
    peers::setClock(r.board, 2026, 2, 24, 12, 0);
    ASSERT_NO_FATAL_FAILURE(r.start());
    auto timed = [&](int cmd, uint8_t p1, const std::vector<uint8_t> &payload, Msg *m) {
        size_t before = r.gui.count(cmd + 1000);
        double t0 = tt::nowMono();
        EXPECT_TRUE(r.gui.send(cmd, p1, 0, payload));
        EXPECT_TRUE(r.gui.wait(cmd + 1000, m, before + 1, 60s)) << r.main.output();
        return (tt::nowMono() - t0) * 1000.0;
    };
    Msg m{};
    struct Case {
        const char *what;
        int cmd;
        std::vector<uint8_t> q;
        double limitMs;  // 0: printed only
    } cases[] = {{"first page", 1975, query(0), 50},
                 {"tenth page", 1975, query(270), 50},
                 {"one user's page", 1975, query(0, "U100007"), 0},
                 {"page at offset 500,000", 1975, query(500000), 0},
                 {"count of every row", 1976, query(0), 0}};
    for (const Case &c : cases) {
        double ms = timed(c.cmd, c.q[0], c.q, &m);
        printf("%-24s %8.2f ms (%s %u)\n", c.what, ms, c.cmd == 1976 ? "count" : "rows", c.cmd == 1976 ? m.u32() : m.p2);
        if (c.cmd == 1975) {
            EXPECT_EQ(m.p2, 30) << c.what;
        }
        if (c.limitMs > 0) {
            EXPECT_LE(ms, c.limitMs) << c.what;
        }
    }
}

} // namespace
