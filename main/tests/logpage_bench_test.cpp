// Benchmark, disabled by default (run with --gtest_also_run_disabled_tests
// inside sim/sandbox --net): event-log pages (1975 in, 2975 out) and counts
// (1976) over 1,000,000 rows, as the log list asks for them, timed on the
// link with blocking reads (the answer's arrival, not a poll), beside the
// floor: the same SELECT through libsqlite3 on the same database.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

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
    ASSERT_NO_FATAL_FAILURE(r.start(false));
    // A link client of our own whose reads block: the time is taken when the
    // answer's last byte is in.
    int fd = -1;
    ASSERT_TRUE(tt::waitFor([&] {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(15150);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, (sockaddr *)&a, sizeof a) == 0)
            return true;
        close(fd);
        return false;
    }, 10s));
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    struct timeval tv = {60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::vector<uint8_t> in;
    // Frames until one with `cmd`; its p2 and payload.
    auto until = [&](int cmd, Msg *m) {
        for (;;) {
            while (in.size() >= 8) {
                size_t len = in[6] | in[7] << 8;
                if (in.size() < 8 + len)
                    break;
                int c = in[2] | in[3] << 8;
                Msg got{c, in[4], in[5], std::vector<uint8_t>(in.begin() + 8, in.begin() + 8 + (long)len)};
                in.erase(in.begin(), in.begin() + 8 + (long)len);
                if (c == cmd) {
                    *m = got;
                    return true;
                }
            }
            uint8_t buf[65536];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            in.insert(in.end(), buf, buf + n);
        }
    };
    auto timed = [&](int cmd, uint8_t p1, const std::vector<uint8_t> &payload, Msg *m) {
        std::vector<uint8_t> f = peers::frame(cmd, p1, 0, payload);
        double t0 = tt::nowMono();
        EXPECT_EQ(send(fd, f.data(), f.size(), MSG_NOSIGNAL), (ssize_t)f.size());
        EXPECT_TRUE(until(cmd + 1000, m)) << r.main.output();
        return (tt::nowMono() - t0) * 1000.0;
    };
    Msg m{};
    // The condition term_main builds, from the count's printed SQL.
    auto conditionOf = [&](const std::vector<uint8_t> &q) {
        timed(1976, q[0], q, &m);
        std::string out = r.main.output();
        size_t at = out.rfind("sql: SELECT count(*) FROM USER_LOG WHERE ");
        if (at == std::string::npos)
            return std::string();
        at += strlen("sql: SELECT count(*) FROM USER_LOG WHERE ");
        size_t end = out.find(";\n", at);
        return out.substr(at, end - at);
    };
    const std::string all = conditionOf(query(0)), mine = conditionOf(query(0, "U100007"));
    ASSERT_FALSE(all.empty()) << r.main.output();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(logfix::logMain(r.board).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The floor: prepare, bind, step every row and read every column.
    auto floorMs = [&](const std::string &sql, const char *uid) {
        double t0 = tt::nowMono();
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        for (int i = 1; uid && i <= sqlite3_bind_parameter_count(st); i++)
            sqlite3_bind_text(st, i, uid, -1, SQLITE_STATIC);
        long sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); c++)
                sink += sqlite3_column_bytes(st, c) + sqlite3_column_int(st, c);
        sqlite3_finalize(st);
        (void)sink;
        return (tt::nowMono() - t0) * 1000.0;
    };
    auto page = [](const std::string &cond, uint32_t offset) {
        return "SELECT * FROM USER_LOG WHERE " + cond + " ORDER BY NO DESC LIMIT 30 OFFSET " + std::to_string(offset) + ";";
    };
    struct Case {
        const char *what;
        int cmd;
        std::vector<uint8_t> q;
        std::string floorSql;
        const char *uid;
        double limitMs; // 0: printed only
    } cases[] = {{"first page", 1975, query(0), page(all, 0), nullptr, 50},
                 {"tenth page", 1975, query(270), page(all, 270), nullptr, 50},
                 {"one user's page", 1975, query(0, "U100007"), page(mine, 0), "U100007", 0},
                 {"page at offset 500,000", 1975, query(500000), page(all, 500000), nullptr, 0},
                 {"count of every row", 1976, query(0), "SELECT count(*) FROM USER_LOG WHERE " + all + ";", nullptr, 0}};
    printf("%-24s %10s %10s %6s   (medians of 3, side by side)\n", "", "term_main", "floor", "ratio");
    for (const Case &c : cases) {
        std::vector<double> ours, base;
        for (int round = 0; round < 3; round++) {
            ours.push_back(timed(c.cmd, c.q[0], c.q, &m));
            base.push_back(floorMs(c.floorSql, c.uid));
            if (c.cmd == 1975) {
                EXPECT_EQ(m.p2, 30) << c.what;
            }
        }
        std::sort(ours.begin(), ours.end());
        std::sort(base.begin(), base.end());
        printf("%-24s %7.2f ms %7.2f ms %6.2f   (%s %u)\n", c.what, ours[1], base[1], ours[1] / base[1],
               c.cmd == 1976 ? "count" : "rows", c.cmd == 1976 ? m.u32() : m.p2);
        if (c.limitMs > 0) {
            EXPECT_LE(ours[1], c.limitMs) << c.what;
        }
    }
    fflush(stdout);
    sqlite3_close(db);
    close(fd);
}

} // namespace
