// Benchmark of the user table and the event log (not a test):
//   start-up load of 10,000 users, a card look-up among 10,000 users,
//   one event row written to main and backup with 1,000,000 rows stored;
//   each beside its floor: the same rows read by one plain SELECT, the same
//   cards found by a plain walk of a packed array of them, a cached INSERT.
// Run: sim/sandbox build/tests/users_bench   (uses a board root of its own)
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "eventlog.h"
#include "system.h"
#include "userdb.h"
#include "usertable.h"

Shared<int> g_running{1};
TmSystem g_tmSystem;
WdTimer g_wdTimer;

using Clock = std::chrono::steady_clock;

static double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

static bool sqlFile(const std::string &file, const char *sql) {
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

int main() {
    char tmpl[] = "/tmp/usersbench.XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    std::string root = tmpl;
    setenv("TERM_ROOT", root.c_str(), 1);
    for (const char *d : {"/mnt", "/mnt/data", "/tmp"})
        mkdir((root + d).c_str(), 0755);

    // 10,000 users written once through the code, then loaded at start-up.
    initialUserDatabase();
    std::string mainUsers = root + USER_DB_MAIN;
    sqlFile(mainUsers,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 10000) "
            "INSERT INTO USER_T (UID,UID_TYPE,MARK,TYPE,FLAG_USER,CARD,CARD_TYPE,REGTIME,NAME,FACE_COUNT,IMAGE,VX) "
            "SELECT printf('%08d', i), 0, 0, 22, 9, printf('%011X', i * 7919), 48, '2026-12-13 09:05:07', "
            "'name', i, 'photo.jpg', zeroblob(352) FROM n;");
    closeUserDatabase();
    auto t0 = Clock::now();
    initialUserDatabase();
    double load = msSince(t0);
    // Floor: the same rows read by one prepared SELECT, every column taken.
    double plainLoad = 0;
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        auto p0 = Clock::now();
        long bytes = 0;
        if (sqlite3_open_v2(mainUsers.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT * FROM USER_T;", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); c++)
                    bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_blob(st, c) != nullptr);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        plainLoad = msSince(p0);
        if (bytes == 0)
            plainLoad = -1;
    }
    printf("start-up load of %u users: %.1f ms; floor, one plain SELECT of the rows: %.1f ms; ratio %.2f\n",
           (unsigned)g_tmSystem.user_total, load, plainLoad, load / plainLoad);

    std::mt19937 rng(1);
    const int lookups = 20000;
    DbUserMin u;
    t0 = Clock::now();
    int found = 0;
    for (int k = 0; k < lookups; k++) {
        char card[16];
        snprintf(card, sizeof card, "%011X", (int)(rng() % 10000 + 1) * 7919);
        found += find_CardID_UserDBmin(card, 11, &u) >= 0;
    }
    double avgUs = msSince(t0) * 1000.0 / lookups;
    t0 = Clock::now();
    const int worst = 2000;
    for (int k = 0; k < worst; k++)
        find_CardID_UserDBmin("FFFFFFFFFFF", 11, &u);
    double missUs = msSince(t0) * 1000.0 / worst;
    // Floor: the same cards found by a plain walk of a packed array of the
    // 10,000 cards (11 characters each), no yields.
    std::vector<std::array<char, 11>> cards(10000);
    for (int i = 0; i < 10000; i++) {
        char c[16];
        snprintf(c, sizeof c, "%011X", (i + 1) * 7919);
        memcpy(cards[i].data(), c, 11);
    }
    auto walk = [&](const char *card) {
        for (size_t i = 0; i < cards.size(); i++)
            if (memcmp(cards[i].data(), card, 11) == 0)
                return (int)i;
        return -1;
    };
    std::mt19937 rng2(1);
    volatile int sink = 0;
    t0 = Clock::now();
    for (int k = 0; k < lookups; k++) {
        char card[16];
        snprintf(card, sizeof card, "%011X", (int)(rng2() % 10000 + 1) * 7919);
        sink = sink + (walk(card) >= 0);
    }
    double plainUs = msSince(t0) * 1000.0 / lookups;
    t0 = Clock::now();
    for (int k = 0; k < worst; k++)
        sink = sink + walk("FFFFFFFFFFF");
    double plainMissUs = msSince(t0) * 1000.0 / worst;
    printf("card look-up among 10,000 users: %.2f us on average (%d found), %.2f us for an unknown card; floor, a "
           "plain walk of the packed cards: %.2f us, %.2f us; ratios %.2f, %.2f\n",
           avgUs, found, missUs, plainUs, plainMissUs, avgUs / plainUs, missUs / plainMissUs);
    closeUserDatabase();

    // 1,000,000 event rows in both copies, then single rows timed.
    const int kLogFill = 1000000;
    sql_init_log();
    sql_close_log();
    const char *fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 1000000) "
        "INSERT INTO USER_LOG (REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,STATUS,AUTH,ATT,THUMB,"
        "ATTCOUNT,VX) SELECT '2026-12-13 09:00:00', printf('%08d', i % 10000), 48, 22, 0, 2, 1, 0, 1, 1, '', 0, "
        "x'00' FROM n;";
    sqlFile(root + LOG_DB_MAIN, fill);
    sqlFile(root + LOG_DB_BACKUP, fill);
    sql_init_log();
    UserLogRow row;
    memset(&row, 0, sizeof row);
    row.time = TimeB6{26, 12, 14, 8, 0, 0};
    memcpy(row.UID, "00000001", 8);
    row.AUTH = 1;
    // Beside it, on the same connections (same files, settings and trigger):
    // the same INSERT prepared once and only rebound and stepped.
    const char *ins =
        "INSERT OR IGNORE INTO USER_LOG (REGTIME, UID, THUMB, CARD_TYPE, TYPE, MODE, MATCHING_TYPE, MANAGER, "
        "STATUS, AUTH, ATT, ATTCOUNT, VX) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?);";
    sqlite3_stmt *plain[2] = {nullptr, nullptr};
    sqlite3_prepare_v2(g_dbSql, ins, -1, &plain[0], nullptr);
    sqlite3_prepare_v2(g_dbSql_B, ins, -1, &plain[1], nullptr);
    auto plainRow = [&] {
        for (sqlite3_stmt *st : plain) {
            sqlite3_bind_text(st, 1, "2026-12-14 08:00:00", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, row.UID, 8, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "", 0, SQLITE_TRANSIENT);
            for (int c = 4; c <= 12; c++)
                sqlite3_bind_int(st, c, c == 10);
            sqlite3_bind_blob(st, 13, &row.VX, 1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    };
    // Rounds of each in turn, so that both see the same file sizes and caches.
    const int rounds = 10, perRound = 200;
    double rowMs = 0, plainMs = 0;
    for (int r = 0; r < rounds; r++) {
        t0 = Clock::now();
        for (int k = 0; k < perRound; k++)
            sql_insert_log(&row);
        rowMs += msSince(t0);
        t0 = Clock::now();
        for (int k = 0; k < perRound; k++)
            plainRow();
        plainMs += msSince(t0);
    }
    rowMs /= rounds * perRound;
    plainMs /= rounds * perRound;
    sqlite3_finalize(plain[0]);
    sqlite3_finalize(plain[1]);
    printf("event row to main and backup with %d rows stored: %.3f ms; plain cached INSERT: %.3f ms; ratio %.2f\n",
           kLogFill, rowMs, plainMs, rowMs / plainMs);
    sql_close_log();

    fflush(stdout);
    const char *argv[] = {"rm", "-rf", root.c_str(), nullptr};
    execvp(argv[0], (char *const *)argv);
    return 0;
}
