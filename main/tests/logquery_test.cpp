// The log search of the log screens (1975 pages, 1976 counts) through the GUI
// link on a fixture of known rows; and, in process, the unsent-row reader and
// the export copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "eventlog.h"
#include "logfixture.h"
#include "logquery.h"
#include "menu.h"
#include "settings.h"
#include "users_testkit.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

// NO 1..10; the terminal's day is 2026-03-10 (today), 15:00.
const std::vector<logfix::Row> kRows = {
    {"2026-03-08 09:00:00", "U1", 1, 1, 1},
    {"2026-03-08 10:00:00", "U2", 2, 2, 1},
    {"2026-03-09 08:00:00", "U1", 1, 3, 1},
    {"2026-03-09 18:00:00", "U2", 2, 1, 0},
    {"2026-03-10 07:00:00", "U1", 1, 1, 1},
    {"2026-03-10 08:00:00", "U2", 1, 2, 1},
    {"2026-03-10 09:00:00", "U3", 2, 4, 0},
    {"2026-03-10 10:00:00", "U1", 3, 6, 1, LOG_STATUS_PHOTO, "20260310/10/0000.jpg"},
    {"2026-03-10 11:00:00", "U2", 4, 1, 1},
    {"2026-03-10 12:00:00", "U1", 2, 5, 1},
};

struct Query {
    uint8_t preset = 1, kind = 0, matching = 0, rows = 10;
    int32_t offset = 0;
    std::string uid;
    TimeB6 from{}, to{};
};

std::vector<uint8_t> userLog(const Query &q) {
    std::vector<uint8_t> b(40, 0);
    memcpy(b.data() + 1, q.uid.data(), q.uid.size());
    b[17] = q.preset;
    b[18] = q.kind;
    b[19] = q.matching;
    b[20] = q.rows;
    memcpy(b.data() + 24, &q.offset, 4);
    memcpy(b.data() + 28, &q.from, 6);
    memcpy(b.data() + 34, &q.to, 6);
    return b;
}

// "dd hh" of a fixture row and of a returned GUI_LOGDATA.
std::string dayHour(const logfix::Row &r) { return r.regtime.substr(8, 2) + " " + r.regtime.substr(11, 2); }
std::string dayHour(const uint8_t *d) {
    char s[16];
    snprintf(s, sizeof s, "%02d %02d", d[8], d[9]);
    return s;
}

struct Search : ::testing::Test {
    peers::Rig r;
    void SetUp() override {
        peers::writeSettings(r.board, nullptr);
        logfix::writeLog(r.board, kRows);
        peers::setClock(r.board, 2026, 3, 10, 15, 0);
        ASSERT_NO_FATAL_FAILURE(r.start());
    }
    Msg ask(int cmd, const Query &q, uint8_t p1 = 0, std::vector<uint8_t> payload = {}) {
        if (payload.empty())
            payload = userLog(q);
        size_t n = r.gui.count(cmd + 1000);
        EXPECT_TRUE(r.gui.send(cmd, p1, 0, payload));
        Msg m{};
        EXPECT_TRUE(r.gui.wait(cmd + 1000, &m, n + 1)) << r.main.output();
        return m;
    }
    // The rows of a page as "dd hh", in order.
    std::vector<std::string> page(const Msg &m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.p2; i++)
            out.push_back(dayHour(m.data.data() + 4 + i * 68));
        return out;
    }
};

std::vector<std::string> expect(std::initializer_list<int> nos) {
    std::vector<std::string> out;
    for (int no : nos)
        out.push_back(dayHour(kRows[(size_t)no - 1]));
    return out;
}

} // namespace

TEST_F(Search, CountsAndPagesByKindAndMatching) {
    struct Case {
        const char *name;
        Query q;
        uint8_t p1;
        std::vector<std::string> rows;   // newest first
    };
    Query custom;
    custom.preset = 6;
    custom.from = TimeB6{26, 3, 8, 0, 0, 0};
    custom.to = TimeB6{26, 3, 9, 0, 0, 0};
    Query gap = custom;   // a first day without events
    gap.from = TimeB6{26, 3, 7, 0, 0, 0};
    gap.to = TimeB6{26, 3, 8, 0, 0, 0};
    Query any;
    any.preset = 9;
    Query twoDays;
    twoDays.preset = 3;
    Query yesterday;
    yesterday.preset = 2;
    Query granted2;
    granted2.kind = 6;
    granted2.matching = 2;
    Query refused;
    refused.kind = 5;
    Query mode1;
    mode1.kind = 1;
    Query card;
    card.matching = 1;
    Query one;
    one.uid = "U1";
    const Case cases[] = {
        {"today", Query{}, 0, expect({10, 9, 8, 7, 6, 5})},
        {"granted, matching 2-6", granted2, 0, expect({10, 8, 6})},
        {"refused", refused, 0, expect({7})},
        {"mode 1", mode1, 0, expect({6, 5})},
        {"matching 1", card, 0, expect({9, 5})},
        {"yesterday", yesterday, 0, expect({4, 3})},
        {"two days back", twoDays, 0, expect({10, 9, 8, 7, 6, 5, 4, 3, 2, 1})},
        {"custom", custom, 0, expect({4, 3, 2, 1})},
        {"custom from an empty day", gap, 0, expect({2, 1})},
        {"preset outside 1-6", any, 0, expect({10, 9, 8, 7, 6, 5, 4, 3, 2, 1})},
        {"one user", one, 1, expect({10, 8, 5})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Msg n = ask(MQ_GUI_GET_USER_LOG_COUNT, c.q, c.p1);
        EXPECT_EQ(n.p1, c.p1);
        ASSERT_EQ(n.data.size(), 4u);
        EXPECT_EQ(n.u32(), c.rows.size());
        Msg p = ask(MQ_GUI_GET_USER_LOG, c.q, c.p1);
        EXPECT_EQ(p.p1, c.p1);
        ASSERT_EQ(p.data.size(), 10u * 68 + 4);
        EXPECT_EQ(page(p), c.rows);
    }
    EXPECT_TRUE(r.main.running());
}

TEST_F(Search, PagesAreNewestFirstWithTheLastPageShort) {
    Query q;
    q.rows = 4;
    std::vector<std::string> all;
    for (int32_t off : {0, 4}) {
        q.offset = off;
        Msg p = ask(MQ_GUI_GET_USER_LOG, q);
        ASSERT_EQ(p.data.size(), 4u * 68 + 4);
        EXPECT_EQ(peers::i32(p.data, 0), (off + 3) / 4);
        for (auto &s : page(p))
            all.push_back(s);
        if (off == 4) {
            EXPECT_EQ(p.p2, 2);
            // Unused rows are zero.
            EXPECT_EQ(std::vector<uint8_t>(p.data.begin() + 4 + 2 * 68, p.data.end()),
                      std::vector<uint8_t>(2 * 68, 0));
        }
    }
    EXPECT_EQ(all, expect({10, 9, 8, 7, 6, 5}));

    // One row in full: granted, matching 6, mode 3, with its photo.
    q.offset = 2;
    q.rows = 1;
    Msg p = ask(MQ_GUI_GET_USER_LOG, q);
    ASSERT_EQ(p.p2, 1);
    const uint8_t *d = p.data.data() + 4;
    EXPECT_EQ(d[4], 1);    // granted
    EXPECT_EQ(d[5], 6);    // matching type
    EXPECT_EQ(std::vector<uint8_t>(d + 6, d + 12), (std::vector<uint8_t>{26, 3, 10, 10, 0, 0}));
    EXPECT_EQ(d[16], 3);   // mode
    EXPECT_EQ(d[17], 1);   // photo
    EXPECT_EQ(peers::text(p.data, 4 + 18, 16), "U1");
    EXPECT_EQ(peers::text(p.data, 4 + 35, 32), "20260310/10/0000.jpg");
}

TEST_F(Search, BadRequestsAreAnsweredEmpty) {
    // Too short or too long: the request's p1, p2 0, no rows.
    for (size_t len : {39u, 41u}) {
        for (int cmd : {MQ_GUI_GET_USER_LOG, MQ_GUI_GET_USER_LOG_COUNT}) {
            Msg m = ask(cmd, Query{}, 1, std::vector<uint8_t>(len, 1));
            EXPECT_EQ(m.p1, 1);
            EXPECT_EQ(m.p2, 0);
            EXPECT_TRUE(m.data.empty());
        }
    }
    struct Case {
        const char *name;
        uint8_t rows;
        int32_t offset;
        uint32_t pageNo;
    };
    const Case cases[] = {
        {"past the end", 30, 60, 2},
        {"zero rows per page", 0, 30, 0},
        {"negative offset", 10, -5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Query q;
        q.rows = c.rows;
        q.offset = c.offset;
        Msg m = ask(MQ_GUI_GET_USER_LOG, q);
        EXPECT_EQ(m.p2, 0);
        ASSERT_EQ(m.data.size(), (size_t)c.rows * 68 + 4);
        EXPECT_EQ((uint32_t)peers::i32(m.data, 0), c.pageNo);
        EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 4, m.data.end()), std::vector<uint8_t>(c.rows * 68u, 0));
    }
    // A user id that tries to change the statement finds nothing.
    Query q;
    q.uid = "U1' OR '1'='1";
    Msg n = ask(MQ_GUI_GET_USER_LOG_COUNT, q, 1);
    EXPECT_EQ(n.u32(), 0u);
    EXPECT_TRUE(r.main.running());
}

// ---- In process: unsent rows and the export copy ------------------------------------

namespace {

struct LogFiles : ::testing::Test {
    tt::Board board;
    void SetUp() override {
        memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
        g_tmSystem.db_errors = 0;
    }
    void TearDown() override { sql_close_log(); }
};

} // namespace

TEST_F(LogFiles, UnsentRowsInTheServerLayout) {
    logfix::writeLog(board, {
        {"2026-03-10 07:00:00", "U1", 2, 3, 1, 0, "a.jpg", 0},
        {"2026-03-10 08:00:00", "U2", 3, 1, 1, 0, "", 1},   // sent already
        {"2026-03-10 09:00:00", "U3", 3, 1, 16, 0, "", 0},  // not an access row
        {"2026-03-10 10:00:00", "U4", 4, 2, 0, 0, "", 0},
    });
    struct Case {
        uint8_t devMode;
        std::vector<uint8_t> modes;
    };
    for (const Case &c : {Case{0, {4, 3}}, Case{1, {2, 4}}}) {
        SCOPED_TRACE((int)c.devMode);
        g_tmSetEnv.dev_mode = c.devMode;
        ASSERT_EQ(sql_init_log(), 0);
        uint8_t buf[10 * NEWLOG_RECORD_SIZE];
        memset(buf, 0xEE, sizeof buf);
        ASSERT_EQ(sql_get_newlog(10, buf), 2);
        const uint8_t *a = buf, *b = buf + NEWLOG_RECORD_SIZE;
        int32_t no;
        memcpy(&no, a, 4);
        EXPECT_EQ(no, 1);
        memcpy(&no, b, 4);
        EXPECT_EQ(no, 4);
        EXPECT_EQ(std::vector<uint8_t>(a + 4, a + 10), (std::vector<uint8_t>{26, 3, 10, 7, 0, 0}));
        EXPECT_EQ(std::string((const char *)a + 10), "U1");
        EXPECT_EQ(a[26], 49);   // card type
        EXPECT_EQ(a[27], 0);    // type left out
        EXPECT_EQ((std::vector<uint8_t>{a[28], b[28]}), c.modes);
        EXPECT_EQ(a[29], 3);
        EXPECT_EQ(a[30], 0);    // manager
        EXPECT_EQ(b[31], 0);    // auth
        EXPECT_EQ(std::string((const char *)a + 33), "a.jpg");
        sql_close_log();
    }
    EXPECT_EQ(sql_get_newlog(1, nullptr), -1);   // closed
}

TEST_F(LogFiles, ExportCopiesTheRangeAndItsPhotos) {
    logfix::writeLog(board, {
        {"2026-03-09 23:59:59", "U1", 1, 1, 1},
        {"2026-03-10 00:00:00", "U2", 1, 1, 1, LOG_STATUS_PHOTO, "20260310/00/0000.jpg"},
        {"2026-03-10 12:00:00", "U3", 2, 2, 0, LOG_STATUS_PHOTO, "../../../etc/passwd"},
        {"2026-03-10 23:59:59", "U4", 3, 3, 1},
        {"2026-03-11 00:00:00", "U5", 1, 1, 1},
    });
    std::string photo = board.path("/mnt/data/thumb/20260310/00/0000.jpg");
    ASSERT_TRUE(kit::mkdirs(photo.substr(0, photo.rfind('/'))));
    ASSERT_TRUE(tt::writeFile(photo, "jpeg"));
    ASSERT_EQ(sql_init_log(), 0);
    TimeB6 from{26, 3, 10, 0, 0, 0}, to{26, 3, 10, 23, 59, 59};
    ASSERT_EQ(sql_move_log_f(&from, &to), 0);
    std::string copy = board.path(LOG_EXPORT_DB);
    EXPECT_EQ(peers::rows(copy, "SELECT UID, REGTIME FROM USER_LOG ORDER BY NO;"),
              (std::vector<std::string>{"U2|2026-03-10 00:00:00", "U3|2026-03-10 12:00:00",
                                        "U4|2026-03-10 23:59:59"}));
    EXPECT_EQ(peers::rows(copy, "SELECT REGTIME, COUNT, BEGIN_NO, LAST_NO FROM LOG_COUNT;"),
              std::vector<std::string>{"2026-03-10|3|1|3"});
    EXPECT_EQ(peers::rows(copy, "SELECT LOG_TOTAL FROM LOG_INFO_3;"), std::vector<std::string>{"3"});
    EXPECT_EQ(tt::readFile(board.path("/tmp/thumb/20260310/00/0000.jpg")), "jpeg");
    // The unsafe photo name copied nothing anywhere.
    EXPECT_FALSE(tt::fileExists(board.path("/tmp/etc/passwd")));
    EXPECT_FALSE(tt::fileExists(board.path("/etc/passwd")));

    // A second export starts from a fresh file.
    TimeB6 from2{26, 3, 11, 0, 0, 0}, to2{26, 3, 11, 23, 59, 59};
    ASSERT_EQ(sql_move_log_f(&from2, &to2), 0);
    EXPECT_EQ(peers::rows(copy, "SELECT UID FROM USER_LOG;"), std::vector<std::string>{"U5"});

    sql_close_log();
    EXPECT_EQ(sql_move_log_f(&from, &to), -1);   // main closed
}

TEST(OldLogs, DeletionTellsTheScreenAndKeepsUnsentRowsWithoutTheServer) {
    struct Case {
        uint8_t manager;
        std::vector<std::string> left;
    };
    for (const Case &c : {Case{0, {"U4", "U5"}}, Case{1, {}}}) {
        SCOPED_TRACE((int)c.manager);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { e.devSWmanager = c.manager; });
        std::vector<logfix::Row> rows;
        for (int i = 0; i < 6; i++)
            rows.push_back({"2026-03-10 0" + std::to_string(i) + ":00:00", "U" + std::to_string(i), 1, 1, 1, 0, "",
                            i < 4 ? 1 : 0});   // the first four were sent to the server
        logfix::writeLog(r.board, rows);
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_DELETE_OLD_LOG));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NOTICE, nullptr, 2));
        auto notices = r.gui.of(MQ_MGUI_NOTICE);
        EXPECT_EQ(notices[0].p1, 36);
        EXPECT_EQ(notices[0].p2, 1);
        EXPECT_EQ(notices[1].p1, 36);
        EXPECT_EQ(notices[1].p2, 0);
        EXPECT_EQ(peers::rows(logfix::logMain(r.board), "SELECT UID FROM USER_LOG ORDER BY NO;"), c.left);
        // The count the screens see follows.
        Query q;
        q.preset = 9;
        ASSERT_TRUE(r.gui.send(MQ_GUI_GET_USER_LOG_COUNT, 0, 0, userLog(q)));
        Msg n;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_GET_USER_LOG_COUNT, &n));
        EXPECT_EQ(n.u32(), c.left.size());
    }
}

TEST_F(LogFiles, MaintenanceByTimeRangeAndUser) {
    logfix::writeLog(board, {
        {"2026-03-10 07:00:00", "U1", 1, 1, 1, 0},
        {"2026-03-10 08:00:00", "U2", 1, 1, 1, LOG_STATUS_PHOTO, "20260310/08/0000.jpg"},
        {"2026-03-10 09:00:00", "U1", 1, 1, 1, LOG_STATUS_PHOTO, "../x.jpg"},
        {"2026-03-11 07:00:00", "U1", 1, 1, 1, 0},
    });
    std::string photo = board.path("/mnt/data/thumb/20260310/08/0000.jpg");
    ASSERT_TRUE(kit::mkdirs(photo.substr(0, photo.rfind('/'))));
    ASSERT_TRUE(tt::writeFile(photo, "jpeg"));
    ASSERT_EQ(sql_init_log(), 0);
    std::string db = board.path(LOG_DB_MAIN), backup = board.path(LOG_DB_BACKUP);
    TimeB6 from{26, 3, 10, 0, 0, 0}, to{26, 3, 10, 23, 59, 59};

    ASSERT_EQ(sql_update_log_time_se(&from, &to, 1), 0);
    EXPECT_EQ(peers::rows(backup, "SELECT group_concat(MANAGER) FROM USER_LOG;"), std::vector<std::string>{"1,1,1,0"});
    EXPECT_EQ(sql_new_log_time_se_count(&from, &to, 1), 3);
    TimeB6 eight{26, 3, 10, 8, 0, 0};
    ASSERT_EQ(sql_update_log_time(&eight, 0), 0);
    EXPECT_EQ(sql_new_log_time_se_count(&from, &to, 1), 2);

    // One user's rows of the range, by a bound id: a quote changes nothing.
    ASSERT_EQ(sql_update_log_status_se(&from, &to, "U1' OR '1'='1"), 0);
    EXPECT_EQ(peers::rows(db, "SELECT group_concat(STATUS) FROM USER_LOG;"), std::vector<std::string>{"0,2,2,0"});
    ASSERT_EQ(sql_update_log_status_se(&from, &to, "U1"), 0);
    EXPECT_EQ(peers::rows(db, "SELECT group_concat(STATUS) FROM USER_LOG;"), std::vector<std::string>{"1,2,3,0"});

    // Photos go to dated names; a name leaving the folder is skipped.
    EXPECT_EQ(sql_move_log_thumb(&from, &to), 1);
    EXPECT_EQ(tt::readFile(board.path("/tmp/thumb/20260310/08/0000.jpg")), "jpeg");

    ASSERT_EQ(sql_delete_log_time(&from, &eight), 0);
    ASSERT_EQ(sql_delete_log_index(4, 4), 0);
    EXPECT_EQ(peers::rows(db, "SELECT UID FROM USER_LOG;"), std::vector<std::string>{"U1"});
    EXPECT_EQ(peers::rows(backup, "SELECT count(*) FROM USER_LOG;"), std::vector<std::string>{"1"});
    EXPECT_EQ(sql_select_last_log_no(), 4);
}

TEST(SnapshotFigures, TheLogCounterIsCapped) {
    struct Case {
        int32_t total;
        uint32_t shown;
    };
    for (Case c : {Case{0, 0}, Case{2999999, 2999999}, Case{3000000, 3000000}, Case{3500000, 3000000}, Case{-5, 0}}) {
        g_tmSystem.log_total = c.total;
        _gui_menu_ m;
        menuSetDefaultGui(&m);
        EXPECT_EQ(m.logTotal, c.shown) << c.total;
    }
}

TEST_F(LogFiles, DayRangeOfADayWithoutRows) {
    logfix::writeLog(board, {{"2026-03-08 09:00:00", "U1"}, {"2026-03-08 10:00:00", "U2"},
                             {"2026-03-10 07:00:00", "U3"}, {"2026-03-10 08:00:00", "U4"}});
    ASSERT_EQ(sql_init_log(), 0);
    struct Case {
        int day;
        uint32_t first, last;
    };
    for (Case c : {Case{7, 1, LOG_DAY_LAST_NONE}, Case{8, 1, 2}, Case{9, 3, LOG_DAY_LAST_NONE}, Case{10, 3, 4},
                   Case{11, 5, LOG_DAY_LAST_NONE}}) {
        uint32_t first = 0, last = 0;
        sql_select_date_log_no(26, 3, c.day, &first, &last);
        EXPECT_EQ(first, c.first) << c.day;
        EXPECT_EQ(last, c.last) << c.day;
    }
    // A search from the empty day finds the rows of the days after it.
    TimeB6 from{26, 3, 9, 0, 0, 0}, to{26, 3, 10, 23, 59, 59};
    EXPECT_EQ(sql_select_user_log_count(&from, &to, 0, 0), 2);
}
