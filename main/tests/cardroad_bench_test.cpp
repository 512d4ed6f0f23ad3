// Timings of the card road inside term_main's modules, with 10,000 users and
// 1,000,000 log rows: from the 1201 handed to the access decision to the
// door command on the client queue and the 3010 frame on the GUI link, beside
// the floor of the door command: one queue hop between two processes.
// A benchmark, not a timed test: run it by hand with
//   cardroad_bench_test --gtest_also_run_disabled_tests --gtest_filter='*CardRoadTimings*'
// and the start of term_main with those rows beside its start with an empty
// event log ('*StartWith*'), both inside sim/sandbox --net.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <signal.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>

#include "../../common/tests/inboard.h"
#include "access.h"
#include "eventlog.h"
#include "guilink.h"
#include "roads.h"
#include "msgqserver.h"
#include "settings.h"
#include "term/shm.h"
#include "usertable.h"
#include "users_testkit.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const int kUsers = 10000;
const int kLogRows = 1000000;
const int kRounds = 200;

std::string cardOf(int i) {
    char c[16];
    snprintf(c, sizeof c, "%011X", i + 1);
    return c;
}

void bulkLog(sqlite3 *db) {
    char sql[512];
    snprintf(sql, sizeof sql,
             "BEGIN; WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT %d) "
             "INSERT INTO USER_LOG (REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,STATUS,AUTH,ATT,THUMB,"
             "ATTCOUNT) SELECT '2026-06-01 08:00:00', 'U' || x, 49, 22, 0, 1, 0, 0, 1, 1, '', 0 FROM c; COMMIT;",
             kLogRows);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// The card users of both benches, user i with card i.
std::vector<peers::UserRow> benchUsers() {
    std::vector<peers::UserRow> users;
    users.reserve(kUsers);
    for (int i = 0; i < kUsers; i++)
        users.push_back({"U" + std::to_string(i), cardOf(i), 0x08, "Bench"});
    return users;
}

double pct(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[(size_t)((v.size() - 1) * p)];
}

} // namespace

TEST(InBoardBench, Timings) {
    INBOARD_ONLY();
    ASSERT_EQ(loadEnvSystemVariable(), 0);
    g_tmSystem.deviceControl = 1;
    ASSERT_EQ(initialUserDatabase(), 0);
    ASSERT_EQ((int)g_tmSystem.user_total, kUsers);
    ASSERT_EQ(sql_init_log(), 0);
    bulkLog(g_dbSql);
    bulkLog(g_dbSql_B);
    ASSERT_EQ(sql_init_log(), 0);
    ASSERT_EQ((int)g_tmSystem.log_total, kLogRows);
    ASSERT_EQ(msgQueueStarting(), 0);
    sm_getSharedMemory();

    std::thread link(threadGuifunction, (void *)"GUI TCP");
    int sock = -1;
    ASSERT_TRUE(tt::waitFor([&] {
        sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(15150);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(sock, (sockaddr *)&a, sizeof a) == 0)
            return true;
        close(sock);
        return false;
    }, 10s));
    ASSERT_TRUE(tt::waitFor([] { return g_clGui.fd >= 0; }, 5s));

    // Arrival times of the door command and of the result frame.
    std::atomic<long> doorAt{0}, frameAt{0};
    std::atomic<bool> run{true};
    auto stamp = [] { return (long)std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); };
    std::thread queueReader([&] {
        int q = msgget(MSGQ_KEY_CLIENT, 0);
        while (run) {
            MsgQPacket p;
            if (msgq_recv(q, &p, 500, MSGQ_ID_IO, 0) < 0)
                break;
            if (p.cmd == MQ_MEVENT_DOOR_OPEN)
                doorAt = stamp();
        }
    });
    std::thread linkReader([&] {
        std::vector<uint8_t> buf;
        uint8_t tmp[4096];
        while (run) {
            ssize_t n = recv(sock, tmp, sizeof tmp, 0);
            if (n <= 0)
                break;
            buf.insert(buf.end(), tmp, tmp + n);
            while (buf.size() >= 8 && buf.size() >= 8u + (buf[6] | buf[7] << 8)) {
                size_t len = buf[6] | buf[7] << 8;
                if ((buf[2] | buf[3] << 8) == MQ_MGUI_AUTH_RESULT)
                    frameAt = stamp();
                buf.erase(buf.begin(), buf.begin() + 8 + (long)len);
            }
        }
    });

    for (int which : {0, kUsers - 1}) {
        std::vector<double> door, frame, whole;
        std::string card = cardOf(which);
        std::vector<uint8_t> pkt(4 + 283, 0);
        pkt[2] = 283 & 0xFF;
        pkt[3] = 283 >> 8;
        for (int i = 0; i < 5; i++)
            pkt[4 + 7 + i] = (uint8_t)std::stoi(card.substr(i * 2, 2), nullptr, 16);
        pkt[4 + 12] = (uint8_t)(std::stoi(card.substr(10, 1), nullptr, 16) << 4);
        for (int round = 0; round < kRounds; round++) {
            ResetRfidFlag();
            doorAt = 0;
            frameAt = 0;
            long t0 = stamp();
            rfidEventProcess(MQ_AUTH_CARD, pkt.data());
            long t1 = stamp();
            ASSERT_TRUE(tt::waitFor([&] { return doorAt != 0 && frameAt != 0; }, 5s)) << round;
            door.push_back((doorAt - t0) / 1e6);
            frame.push_back((frameAt - t0) / 1e6);
            whole.push_back((t1 - t0) / 1e6 - 10.0);   // less the fixed 10 ms end of an event
        }
        // The floor in turn with the decisions, under the same load.
        std::vector<double> hop = peers::queueHops(kRounds, MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 32);
        printf("BENCH user %5d: floor, one queue hop median %.3f ms p99 %.3f ms; door ratio %.2f\n", which,
               pct(hop, 0.5), pct(hop, 0.99), pct(door, 0.5) / pct(hop, 0.5));
        printf("BENCH user %5d: door 2104 median %.3f ms p99 %.3f ms | frame 3010 median %.3f ms p99 %.3f ms | "
               "decision with both log rows median %.3f ms p99 %.3f ms\n",
               which, pct(door, 0.5), pct(door, 0.99), pct(frame, 0.5), pct(frame, 0.99), pct(whole, 0.5),
               pct(whole, 0.99));
    }
    run = false;
    g_running = 0;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    linkReader.join();
    msgQueneEnding();
    queueReader.join();
    link.join();
}

TEST(CardRoadBench, DISABLED_CardRoadTimings) {
    tt::Board b;
    peers::writeSettings(b, nullptr);
    ASSERT_NO_FATAL_FAILURE(peers::writeUsers(b, benchUsers()));
    std::string out;
    EXPECT_TRUE(inboard::run("InBoardBench.Timings", &out, std::chrono::seconds(600)));
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("BENCH", 0) == 0)
            printf("%s\n", line.c_str());
}

namespace {

// The moment term_main's "ready" (SIGUSR1 to its parent) arrives, stamped in
// the handler.
volatile sig_atomic_t g_readySeen = 0;
struct timespec g_readyAt;
void onReady(int) {
    clock_gettime(CLOCK_MONOTONIC, &g_readyAt);
    g_readySeen = 1;
}

double monoMs(const struct timespec &t) { return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }

// Start to ready of term_main on `b`, in ms; -1 when it did not come.
double startToReady(tt::Board &b) {
    tt::Process main;
    g_readySeen = 0;
    struct timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    setenv("TERM_ROOT", b.root().c_str(), 1); // each board made sets it to its own
    int before = tt::usr1Count();
    if (!main.start("term_main", {""}))
        return -1;
    // start() puts its own counting handler in place; ours goes over it at
    // once (term_main takes far longer to come up than this).
    struct sigaction sa = {};
    sa.sa_handler = onReady;
    sigaction(SIGUSR1, &sa, nullptr);
    if (tt::usr1Count() != before)
        return -1;
    bool ready = tt::waitFor([] { return g_readySeen != 0; }, 60s);
    double ms = ready ? monoMs(g_readyAt) - monoMs(t0) : -1;
    main.signal(SIGINT);
    main.wait(20s);
    return ms;
}

} // namespace

TEST(CardRoadBench, DISABLED_StartWithAMillionRowsBesideAnEmptyLog) {
    tt::Board full, empty;
    const std::vector<peers::UserRow> users = benchUsers();
    for (tt::Board *b : {&full, &empty}) {
        peers::writeSettings(*b, nullptr);
        ASSERT_NO_FATAL_FAILURE(peers::writeUsers(*b, users));
        ASSERT_GT(startToReady(*b), 0); // makes both event logs
    }
    for (const char *db : {"/mnt/data/db_log1", "/mnt/data/db_log2"}) {
        sqlite3 *d = nullptr;
        ASSERT_EQ(sqlite3_open(full.path(std::string(db) + "/DB_userlog.bin").c_str(), &d), SQLITE_OK);
        bulkLog(d);
        sqlite3_close(d);
    }
    std::vector<double> withRows, without;
    for (int r = 0; r < 5; r++) {
        withRows.push_back(startToReady(full));
        without.push_back(startToReady(empty));
        ASSERT_GT(withRows.back(), 0);
        ASSERT_GT(without.back(), 0);
    }
    double a = pct(withRows, 0.5), b = pct(without, 0.5);
    printf("term_main start to ready (SIGUSR1), 10,000 users, 5 starts each: with %d rows in both event logs median "
           "%.0f ms (%.0f-%.0f), with empty logs (the floor) %.0f ms (%.0f-%.0f), ratio %.2f\n",
           kLogRows, a, pct(withRows, 0), pct(withRows, 1), b, pct(without, 0), pct(without, 1), a / b);
}
