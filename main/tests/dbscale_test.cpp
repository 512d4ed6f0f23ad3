// The user table at its 10,000-user limit, and the event-row writer's reused
// statements across closings, reopenings and a reset of the log files.
#include <string.h>

#include <string>

#include "eventlog.h"
#include "settings.h"
#include "userdb.h"
#include "usertable.h"
#include "users_testkit.h"

namespace {

// n users in a fresh main file, written beside the code.
void fillUsers(tt::Board &b, int n) {
    ASSERT_EQ(initialUserDatabase(), 0);
    closeUserDatabase();
    ASSERT_TRUE(kit::exec(b.path(USER_DB_MAIN),
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
                              std::to_string(n) +
                              ") INSERT INTO USER_T (UID,UID_TYPE,MARK,TYPE,FLAG_USER,CARD,CARD_TYPE,REGTIME,NAME,"
                              "FACE_COUNT,IMAGE,VX) SELECT printf('%08d', i), 0, 0, 22, 8, printf('%011X', i), 48, "
                              "'2026-12-13 09:05:07', 'n', i % 10000 + 1, '', zeroblob(352) FROM n;"));
}

DbUserRec newUser(const char *uid) {
    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, uid, strlen(uid));
    memcpy(r.CARD, "ABCDEF01234", 11);
    r.CARD_TYPE = '0';
    r.FLAG_USER = 0x08;
    r.TYPE = 22;
    r.MARK = 1;
    return r;
}

TEST(UserLimit, LoaderCountsTheRowsItLeavesOut) {
    struct Case {
        int rows, loaded;
        const char *line;  // expected in the log; null: no such line
    } cases[] = {
        {10000, 10000, nullptr},
        {10003, 10000, "user table full: 3 users above 10000 not loaded"},
    };
    for (const Case &c : cases) {
        tt::Board b;
        ASSERT_NO_FATAL_FAILURE(fillUsers(b, c.rows));
        testing::internal::CaptureStdout();
        initialUserDatabase();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ((int)g_tmSystem.user_total, c.loaded) << c.rows;
        if (c.line)
            EXPECT_NE(out.find(c.line), std::string::npos) << out.substr(0, 2000);
        else
            EXPECT_EQ(out.find("not loaded"), std::string::npos) << c.rows;
        // A card of the last loaded user is found; one past the limit is not there to find.
        EXPECT_GE(find_CardID_UserDBmin("00000002710", 11, nullptr), 0);
        closeUserDatabase();
    }
}

TEST(UserLimit, AddingPastTheLimitIsRefusedAndLogged) {
    tt::Board b;
    ASSERT_NO_FATAL_FAILURE(fillUsers(b, 10000));
    ASSERT_EQ(initialUserDatabase(), 0);
    ASSERT_EQ((int)g_tmSystem.user_total, 10000);
    DbUserRec r = newUser("over1");
    testing::internal::CaptureStdout();
    int rc = addUserDatabase(&r, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("user table full (10000 users): over1 not added"), std::string::npos) << out;
    EXPECT_EQ((int)g_tmSystem.user_total, 10000);
    closeUserDatabase();
    EXPECT_EQ(kit::one(b.path(USER_DB_MAIN), "SELECT count(*) FROM USER_T WHERE UID='over1';"), "0")
        << "nothing stored that no look-up could find";
    // An update of a stored user still goes through.
    ASSERT_EQ(initialUserDatabase(), 0);
    DbUserMin u;
    ASSERT_GE(find_index_UserDBmin(0, &u), 0);
    DbUserRec upd = newUser("00000001");
    upd.NO = u.NO;
    memcpy(upd.NAME, "Lee", 3);
    EXPECT_EQ(addUserDatabase(&upd, 0), 0);
    closeUserDatabase();
    EXPECT_EQ(kit::one(b.path(USER_DB_MAIN), "SELECT NAME FROM USER_T WHERE UID='00000001';"), "Lee");
}

UserLogRow row(const char *uid, uint8_t sec) {
    UserLogRow r;
    memset(&r, 0, sizeof r);
    r.time = TimeB6{26, 12, 14, 8, 0, sec};
    memcpy(r.UID, uid, strlen(uid));
    r.AUTH = 1;
    r.VX = 7;
    return r;
}

TEST(EventRow, StatementsFollowTheConnections) {
    tt::Board b;
    memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
    g_tmSystem.db_errors = 0;
    std::string mainDb = b.path(LOG_DB_MAIN), backupDb = b.path(LOG_DB_BACKUP);
    ASSERT_EQ(sql_init_log(), 0);
    // Rows between reopenings (new connections) and a reset (new files).
    const std::function<void()> between[] = {
        [] {},
        [] { ASSERT_EQ(sql_init_log(), 0); },
        [] {
            sql_Close_log();
            ASSERT_EQ(sql_init_log(), 0);
        },
        [] {
            sql_reset_log();
            ASSERT_EQ(sql_init_log(), 0);
        },
    };
    int expected = 0;
    for (size_t k = 0; k < sizeof between / sizeof between[0]; k++) {
        between[k]();
        if (k == 3)
            expected = 0;
        for (int i = 0; i < 3; i++) {
            UserLogRow r = row(("u" + std::to_string(k)).c_str(), (uint8_t)i);
            ASSERT_EQ(sql_insert_log(&r), 0);
            expected++;
        }
        for (const std::string &f : {mainDb, backupDb}) {
            EXPECT_EQ(kit::one(f, "SELECT count(*) FROM USER_LOG;"), std::to_string(expected)) << k << f;
            EXPECT_EQ(kit::one(f, "SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;"), std::to_string(expected));
        }
    }
    EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT REGTIME||'|'||UID||'|'||hex(VX) FROM USER_LOG ORDER BY NO DESC LIMIT 1;"),
              "2026-12-14 08:00:02|u3|07");
    sql_close_log();
}

} // namespace
