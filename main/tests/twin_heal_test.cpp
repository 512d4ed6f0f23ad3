// Damaged copies of the event log and the user database: after a start (or a
// recovery pass) both copies pass their check and hold every row that either
// sound copy held; a sound copy is never replaced by a damaged one.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <random>

#include "eventlog.h"
#include "settings.h"
#include "userdb.h"
#include "usertable.h"
#include "users_testkit.h"

namespace {

enum Damage { PAGE_MAIN, PAGE_BACKUP, TRUNCATE_MAIN, TRUNCATE_BACKUP, MISSED_ROWS };

struct Case {
    const char *name;
    Damage damage;
    // MISSED_ROWS: rows (by NO range) deleted from one copy only.
    const char *mainLoses;
    const char *backupLoses;
};

const Case kCases[] = {
    {"random page in the main", PAGE_MAIN, nullptr, nullptr},
    {"random page in the backup", PAGE_BACKUP, nullptr, nullptr},
    {"main truncated", TRUNCATE_MAIN, nullptr, nullptr},
    {"backup truncated", TRUNCATE_BACKUP, nullptr, nullptr},
    {"main missed the newest rows", MISSED_ROWS, "NO > 590", nullptr},
    {"backup missed rows in the middle", MISSED_ROWS, nullptr, "NO BETWEEN 100 AND 120"},
    {"each missed other rows", MISSED_ROWS, "NO BETWEEN 300 AND 305", "NO > 595"},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<Case> &info) {
    std::string n;
    for (const char *c = info.param.name; *c; c++)
        n += isalnum((unsigned char)*c) ? *c : '_';
    return n;
}

const int kRows = 600;

// Overwrites one page in the middle of the file with random bytes, or cuts the
// file to half its length.
void damage(const std::string &file, bool truncate) {
    long size = kit::fileSize(file);
    ASSERT_GT(size, 8 * 4096) << file;
    if (truncate) {
        ASSERT_EQ(::truncate(file.c_str(), size / 2), 0);
        return;
    }
    std::mt19937 rng(15);
    std::string page(4096, '\0');
    for (char &c : page)
        c = (char)rng();
    int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, page.data(), page.size(), (size / 4096 / 2) * 4096), (ssize_t)page.size());
    close(fd);
}

std::string check(const std::string &file) { return kit::one(file, "PRAGMA quick_check;"); }

// Applies a case to the two closed copies; the copy that must be healed is
// shown to fail its check first.
void applyCase(const Case &c, const std::string &mainDb, const std::string &backupDb, const char *table) {
    switch (c.damage) {
    case PAGE_MAIN:
    case TRUNCATE_MAIN:
        damage(mainDb, c.damage == TRUNCATE_MAIN);
        EXPECT_NE(check(mainDb), "ok");
        break;
    case PAGE_BACKUP:
    case TRUNCATE_BACKUP:
        damage(backupDb, c.damage == TRUNCATE_BACKUP);
        EXPECT_NE(check(backupDb), "ok");
        break;
    case MISSED_ROWS:
        if (c.mainLoses) {
            ASSERT_TRUE(kit::exec(mainDb, std::string("DELETE FROM ") + table + " WHERE " + c.mainLoses + ";"));
        }
        if (c.backupLoses) {
            ASSERT_TRUE(kit::exec(backupDb, std::string("DELETE FROM ") + table + " WHERE " + c.backupLoses + ";"));
        }
        break;
    }
}

// ---- Event log ---------------------------------------------------------------

struct EventLogTwins : ::testing::TestWithParam<Case> {
    tt::Board board;
    std::string mainDb = board.path(LOG_DB_MAIN);
    std::string backupDb = board.path(LOG_DB_BACKUP);
    std::string rowsDigest;
    static constexpr const char *kDigest =
        "SELECT count(*), group_concat(NO || ':' || UID || ':' || REGTIME || ':' || MANAGER, ',') FROM "
        "(SELECT * FROM USER_LOG ORDER BY NO);";
    static constexpr const char *kBook = "SELECT LOG_TOTAL, LAST_LOG_NO FROM LOG_INFO_3 WHERE NO=1;";

    void SetUp() override {
        memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(sql_init_log(), 0);
        sql_close_log();
        // The same rows in both copies, written as the program writes them
        // (the triggers keep the day rows and the totals).
        std::string sql = "BEGIN;";
        for (int i = 1; i <= kRows; i++)
            sql += "INSERT INTO USER_LOG (REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,STATUS,AUTH,ATT,"
                   "THUMB,ATTCOUNT,VX) VALUES ('2026-12-" +
                   std::to_string(10 + i / 200) + " 08:00:00','user" + std::to_string(i) + "',48,22,1,1," +
                   std::to_string(i < 500 ? 1 : 0) + ",0,1,1,'',0,x'00');";
        sql += "COMMIT;";
        ASSERT_TRUE(kit::exec(mainDb, sql));
        ASSERT_TRUE(kit::exec(backupDb, sql));
        rowsDigest = kit::one(mainDb, kDigest);
    }
    void TearDown() override { sql_close_log(); }

    void expectWhole() {
        for (const std::string &f : {mainDb, backupDb}) {
            SCOPED_TRACE(f);
            EXPECT_EQ(check(f), "ok");
            EXPECT_EQ(kit::one(f, kDigest), rowsDigest);
            EXPECT_EQ(kit::one(f, kBook), std::to_string(kRows) + "|" + std::to_string(kRows));
            EXPECT_EQ(kit::one(f, "SELECT group_concat(REGTIME || '=' || COUNT || '/' || BEGIN_NO || '-' || LAST_NO) "
                                  "FROM LOG_COUNT;"),
                      "2026-12-10=199/1-199,2026-12-11=200/200-399,2026-12-12=200/400-599,2026-12-13=1/600-600");
        }
    }
};

TEST_P(EventLogTwins, StartHealsBothCopies) {
    applyCase(GetParam(), mainDb, backupDb, "USER_LOG");
    ASSERT_EQ(sql_init_log(), 0);
    EXPECT_EQ(g_tmSystem.log_total, (uint32_t)kRows);
    EXPECT_EQ(g_tmSystem.unsent_logs, (uint32_t)(kRows - 499));
    sql_close_log();
    expectWhole();
}

TEST_P(EventLogTwins, RecoveryPassHealsBothCopies) {
    ASSERT_EQ(sql_init_log(), 0);
    applyCase(GetParam(), mainDb, backupDb, "USER_LOG");
    g_tmSystem.db_errors = DBERR_LOG_BACKUP;
    sql_logDatabase_error_check();
    EXPECT_EQ(g_tmSystem.log_total, (uint32_t)kRows);
    sql_close_log();
    expectWhole();
}

INSTANTIATE_TEST_SUITE_P(Damage, EventLogTwins, ::testing::ValuesIn(kCases), caseName);

// ---- User database -------------------------------------------------------------

struct UserDbTwins : ::testing::TestWithParam<Case> {
    tt::Board board;
    std::string mainDb = board.path(USER_DB_MAIN);
    std::string backupDb = board.path(USER_DB_BACKUP);
    std::string usersDigest, journalDigest;
    static constexpr const char *kUsers =
        "SELECT count(*), group_concat(NO || ':' || UID || ':' || CARD || ':' || REGTIME, ',') FROM "
        "(SELECT * FROM USER_T ORDER BY NO);";
    static constexpr const char *kJournal =
        "SELECT count(*), group_concat(NO || ':' || USER_T_NO || ':' || MARK, ',') FROM "
        "(SELECT * FROM USER_T_LOG ORDER BY NO);";

    void SetUp() override {
        memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(initialUserDatabase(), 0);
        closeUserDatabase();
        std::string sql = "BEGIN;";
        for (int i = 1; i <= kRows; i++) {
            std::string n = std::to_string(i);
            sql += "INSERT INTO USER_T (UID,UID_TYPE,MARK,TYPE,FLAG_USER,CARD,CARD_TYPE,REGTIME,NAME,FACE_COUNT,"
                   "IMAGE,VX) VALUES ('uid" + n + "',3,1,22,8,'card" + n +
                   "',48,'2026-12-13 08:00:00','name" + n + "'," + n + ",'',zeroblob(352));"
                   "INSERT INTO USER_T_LOG (REGTIME,USER_T_NO,MARK) VALUES ('2026-12-13 08:00:00'," + n + ",1);";
        }
        sql += "COMMIT;";
        ASSERT_TRUE(kit::exec(mainDb, sql));
        ASSERT_TRUE(kit::exec(backupDb, sql));
        usersDigest = kit::one(mainDb, kUsers);
        journalDigest = kit::one(mainDb, kJournal);
    }
    void TearDown() override { closeUserDatabase(); }

    void expectWhole() {
        for (const std::string &f : {mainDb, backupDb}) {
            SCOPED_TRACE(f);
            EXPECT_EQ(check(f), "ok");
            EXPECT_EQ(kit::one(f, kUsers), usersDigest);
            EXPECT_EQ(kit::one(f, kJournal), journalDigest);
        }
    }
};

TEST_P(UserDbTwins, StartHealsBothCopies) {
    Case c = GetParam();
    applyCase(c, mainDb, backupDb, "USER_T");
    if (c.damage == MISSED_ROWS) {
        // The journal rows of the same users went with them.
        if (c.mainLoses) {
            ASSERT_TRUE(kit::exec(mainDb, std::string("DELETE FROM USER_T_LOG WHERE ") + c.mainLoses + ";"));
        }
        if (c.backupLoses) {
            ASSERT_TRUE(kit::exec(backupDb, std::string("DELETE FROM USER_T_LOG WHERE ") + c.backupLoses + ";"));
        }
    }
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(g_tmSystem.user_total, (uint32_t)kRows);
    closeUserDatabase();
    expectWhole();
}

TEST_P(UserDbTwins, RecoveryPassHealsBothCopies) {
    ASSERT_EQ(initialUserDatabase(), 0);
    applyCase(GetParam(), mainDb, backupDb, "USER_T");
    g_tmSystem.db_errors = DBERR_USER_MAIN;
    userDatabase_error_check();
    EXPECT_EQ(g_tmSystem.user_total, (uint32_t)kRows);
    closeUserDatabase();
    expectWhole();
}

INSTANTIATE_TEST_SUITE_P(Damage, UserDbTwins, ::testing::ValuesIn(kCases), caseName);

} // namespace
