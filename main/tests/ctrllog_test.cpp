// The control-log database /mnt/data/db_log1/DB_ctrllog.bin as a reader of
// the file sees it: schema, rows, texts and row limits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

struct Row {
    long long no;
    std::string regtime, uid;
    int action;
    std::string etc;
};

// "YYYY-MM-DD hh:mm:ss"
bool isStamp(const std::string &s) {
    const std::string shape = "dddd-dd-dd dd:dd:dd";
    if (s.size() != shape.size())
        return false;
    for (size_t i = 0; i < s.size(); i++)
        if (shape[i] == 'd' ? !isdigit((unsigned char)s[i]) : s[i] != shape[i])
            return false;
    return true;
}

struct CtrlLog : ::testing::Test {
    tt::Board board;
    std::string file = board.path("/mnt/data/db_log1/DB_ctrllog.bin");

    std::string probe(const std::vector<std::string> &steps) {
        tt::Process p;
        EXPECT_TRUE(p.start(STORE_PROBE, steps));
        EXPECT_EQ(p.wait(60s), 0) << p.output();
        return p.output();
    }
    static bool printed(const std::string &out, const std::string &line) {
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l == line)
                return true;
        return false;
    }

    sqlite3 *open() {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        return db;
    }
    std::vector<Row> rows(const std::string &table) {
        std::vector<Row> out;
        sqlite3 *db = open();
        sqlite3_stmt *st = nullptr;
        std::string sql = "SELECT NO, REGTIME, UID, ACTION, ETC FROM " + table + " ORDER BY NO;";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            auto txt = [&](int c) {
                const unsigned char *t = sqlite3_column_text(st, c);
                return t ? std::string(reinterpret_cast<const char *>(t)) : std::string("<null>");
            };
            out.push_back({sqlite3_column_int64(st, 0), txt(1), txt(2), sqlite3_column_int(st, 3), txt(4)});
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    long long scalar(const std::string &sql) {
        sqlite3 *db = open();
        sqlite3_stmt *st = nullptr;
        long long v = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
    // n rows written straight into the table, as an older run would have left them.
    void prefill(const std::string &table, int n) {
        sqlite3 *db = open();
        ASSERT_EQ(sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
        std::string sql = "INSERT INTO " + table +
                          " (REGTIME, UID, ACTION, ETC) VALUES ('2026-01-01 00:00:00', '0000000000000000', 3, 'old');";
        for (int i = 0; i < n; i++)
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_F(CtrlLog, InitCreatesBothTablesWithTheirSchema) {
    std::string out = probe({"init", "init"});
    EXPECT_TRUE(printed(out, "init=0")) << out;
    ASSERT_TRUE(tt::fileExists(file));
    sqlite3 *db = open();
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type='table' AND name LIKE 'T_%' "
                                     "ORDER BY name;",
                                 -1, &st, nullptr),
              SQLITE_OK);
    std::vector<std::pair<std::string, std::string>> tables;
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                            reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_EQ(tables.size(), 2u);
    const std::string cols = " (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
                             "UID \t\t\tCHAR(14),ACTION\t\t\tINTEGER,ETC\t\t\tCHAR(32) )";
    EXPECT_EQ(tables[0].first, "T_CTRL_LOG");
    EXPECT_EQ(tables[0].second, "CREATE TABLE T_CTRL_LOG" + cols);
    EXPECT_EQ(tables[1].first, "T_TIME_LOG");
    EXPECT_EQ(tables[1].second, "CREATE TABLE T_TIME_LOG" + cols);
    // The second start finds the tables and creates nothing.
    EXPECT_EQ(out.find("sql: CREATE TABLE T_CTRL_LOG"), out.rfind("sql: CREATE TABLE T_CTRL_LOG"));
}

TEST_F(CtrlLog, AFileThatLostTheTimeTableGetsItBack) {
    probe({"init", "ctrl", "1", "3", "set Device"});
    sqlite3 *db = open();
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE T_TIME_LOG;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string out = probe({"init", "time", "100", "set time : menu"});
    EXPECT_EQ(out.find("sql: CREATE TABLE T_CTRL_LOG"), std::string::npos) << out;
    ASSERT_EQ(rows("T_TIME_LOG").size(), 1u);
    EXPECT_EQ(rows("T_TIME_LOG")[0].etc, "set time : menu");
    EXPECT_EQ(rows("T_CTRL_LOG").size(), 1u);
}

TEST_F(CtrlLog, TermMainCreatesTheFileAtStart) {
    tt::catchUsr1();
    int before = tt::usr1Count();
    tt::Process main;
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('T_CTRL_LOG','T_TIME_LOG');"), 2);
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(15s), 0) << main.output();
}

TEST_F(CtrlLog, RowsCarryTheirUserIdActionAndWholeText) {
    const std::string longText = "a text of more than thirty-two characters, stored whole";
    probe({"init",
           "ctrl", "1", "3", "set Device",
           "ctrl", "1", "11", "add user", "1234567890ABCDEF",
           "ctrl", "1", "14", "user delete", "42",
           "ctrl", "1", "9", longText,
           "ctrl", "1", "3", "it's; DROP TABLE T_CTRL_LOG;--",
           "deleteall", "2", "0",
           "deleteall", "5", "1",
           "guistart",
           "time", "100", "set time : menu"});
    struct Want {
        std::string uid;
        int action;
        std::string etc;
    };
    const Want want[] = {
        {"0000000000000000", 3, "set Device"},
        {"1234567890ABCDEF", 11, "add user"},
        {"42", 14, "user delete"},
        {"0000000000000000", 9, longText},
        {"0000000000000000", 3, "it's; DROP TABLE T_CTRL_LOG;--"},
        {"0000000000000000", 7, "user delete all:2"},
        {"0000000000000000", 7, "user delete all net:5"},
        {"0000000000000000", 8, "v1.010427a 19.05.03,001A2B3C4DE5"},
    };
    std::vector<Row> got = rows("T_CTRL_LOG");
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].uid, want[i].uid);
        EXPECT_EQ(got[i].action, want[i].action);
        EXPECT_EQ(got[i].etc, want[i].etc);
        EXPECT_TRUE(isStamp(got[i].regtime)) << got[i].regtime;
        if (i) {
            EXPECT_GT(got[i].no, got[i - 1].no);
        }
    }
    // The clock change goes to the time log only.
    std::vector<Row> times = rows("T_TIME_LOG");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].action, 100);
    EXPECT_EQ(times[0].etc, "set time : menu");
    EXPECT_EQ(times[0].uid, "0000000000000000");
}

TEST_F(CtrlLog, TablesAreTrimmedToTheirLimits) {
    struct Case {
        const char *table;
        const char *step;
        int limit, keep;
    };
    const Case cases[] = {{"T_CTRL_LOG", "ctrl", 3100, 3000}, {"T_TIME_LOG", "time", 1100, 1000}};
    probe({"init"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        prefill(c.table, c.limit);
        std::vector<std::string> one = std::string(c.step) == "ctrl"
                                           ? std::vector<std::string>{"ctrl", "1", "3", "new"}
                                           : std::vector<std::string>{"time", "100", "new"};
        std::string count = std::string("SELECT count(*) FROM ") + c.table + ";";
        std::string oldest = std::string("SELECT min(NO) FROM ") + c.table + ";";
        // At the limit the next row is still added ...
        probe(one);
        EXPECT_EQ(scalar(count), c.limit + 1);
        EXPECT_EQ(scalar(oldest), 1);
        // ... and the one after that cuts the oldest rows back first.
        probe(one);
        EXPECT_EQ(scalar(count), c.keep + 1);
        EXPECT_EQ(scalar(oldest), c.limit + 1 - c.keep + 1);
        std::vector<Row> last = rows(c.table);
        EXPECT_EQ(last.back().etc, "new");
        EXPECT_EQ(last[last.size() - 2].etc, "new");
    }
}

TEST_F(CtrlLog, PrintsTheCountBeforeEachControlRecord) {
    std::string out = probe({"init", "ctrl", "2", "3", "set Face"});
    EXPECT_TRUE(printed(out, "-------------sql_insert_t_ctrl_log------ 0")) << out;
    EXPECT_TRUE(printed(out, "-------------sql_insert_t_ctrl_log------ 1")) << out;
}

TEST_F(CtrlLog, RecordsFromManyThreadsAreAllKept) {
    std::string out = probe({"init", "threads", "8", "40"});
    EXPECT_TRUE(printed(out, "threads=0")) << out;
    EXPECT_EQ(scalar("SELECT count(*) FROM T_CTRL_LOG;"), 8 * 40);
}

TEST_F(CtrlLog, MissingFolderIsMadeAndAnUnopenableFileFails) {
    // Without the folder a record cannot open its file; the start-up makes it.
    ASSERT_EQ(rmdir(board.path("/mnt/data/db_log1").c_str()), 0);
    std::string out = probe({"ctrl", "1", "3", "set Device"});
    EXPECT_TRUE(printed(out, "ctrl=-1")) << out;
    out = probe({"init", "ctrl", "1", "3", "set Device"});
    EXPECT_TRUE(printed(out, "ctrl=0")) << out;
    EXPECT_EQ(scalar("SELECT count(*) FROM T_CTRL_LOG;"), 1);
}

} // namespace
