// The event-log files: schema, rows and day counts, the row and photo limits,
// the old-schema upgrade, fallback to the backup, recovery, and writers racing
// a recovery.
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "ctrllog.h"
#include "eventlog.h"
#include "settings.h"
#include "users_testkit.h"

namespace {

const UserLogRow *ptr(const UserLogRow &r) { return &r; }

UserLogRow makeRow(const std::string &uid, TimeB6 t = {26, 12, 13, 9, 5, 7}, const std::string &thumb = "",
                   uint8_t status = 0) {
    UserLogRow r;
    memset(&r, 0, sizeof r);
    r.time = t;
    memcpy(r.UID, uid.data(), std::min(uid.size(), sizeof r.UID));
    r.CARD_TYPE = '0';
    r.TYPE = 22;
    r.MODE = 1;
    r.MATCHING_TYPE = 2;
    r.ATT = 1;
    memcpy(r.THUMB, thumb.data(), std::min(thumb.size(), sizeof r.THUMB - 1));
    r.ATTCOUNT = 7;
    r.VX = 0x5A;
    r.STATUS = status;
    r.AUTH = 1;
    return r;
}

struct EventLog : ::testing::Test {
    tt::Board board;
    std::string mainDb = board.path(LOG_DB_MAIN);
    std::string backupDb = board.path(LOG_DB_BACKUP);
    void SetUp() override {
        memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
        g_tmSystem.db_errors = 0;
        g_tmSystem.eventFlags = 0;
        g_tmSystem.dbfull_ticks = 0;
    }
    void TearDown() override { sql_close_log(); }
    std::string photo(const std::string &rel) { return board.path(std::string(THUMB_DIR) + "/" + rel); }
    void makePhoto(const std::string &rel) {
        std::string p = photo(rel);
        ASSERT_TRUE(kit::mkdirs(p.substr(0, p.rfind('/'))));
        ASSERT_TRUE(tt::writeFile(p, "jpg"));
    }
    std::string both(const std::string &sql) {
        std::string m = kit::one(mainDb, sql), b = kit::one(backupDb, sql);
        return m == b ? m : "main " + m + " / backup " + b;
    }
};

const char *const kSchema[][2] = {
    {"USER_LOG",
     "CREATE TABLE USER_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,UID \t\t\t"
     "CHAR(17) NOT NULL,CARD_TYPE      INTEGER,TYPE           INTEGER,MODE\t\t\tINTEGER,MATCHING_TYPE\tINTEGER,"
     "MANAGER\t\tINTEGER,STATUS\t\t\tINTEGER,AUTH\t\t\tINTEGER,ATT\t\t\tINTEGER,THUMB  \t\tCHAR(32),ATTCOUNT\t\t"
     "INTEGER,VX \t\t\tBLOB)"},
    {"LOG_COUNT",
     "CREATE TABLE LOG_COUNT (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,COUNT\t\t\t"
     "INTEGER DEFAULT 0,LAST_NO\t\tINTEGER DEFAULT 0,BEGIN_NO\t\tINTEGER DEFAULT 0)"},
    {"LOG_INSERT_TRIGGER",
     "CREATE TRIGGER LOG_INSERT_TRIGGER AFTER INSERT ON USER_LOG FOR EACH ROW BEGIN INSERT INTO "
     "LOG_COUNT(REGTIME, BEGIN_NO) SELECT DATE(new.REGTIME), new.NO WHERE NOT EXISTS (SELECT 1 FROM LOG_COUNT "
     "WHERE REGTIME=DATE(new.REGTIME));UPDATE LOG_COUNT SET COUNT = COUNT+1 WHERE DATE(new.REGTIME)=REGTIME;"
     "UPDATE LOG_INFO_3 SET LOG_TOTAL = LOG_TOTAL+1, LAST_LOG_NO = new.NO WHERE NO=1;UPDATE LOG_COUNT SET "
     "LAST_NO = new.NO WHERE DATE(new.REGTIME)=REGTIME;END"},
    {"LOG_DELETE_TRIGGER",
     "CREATE TRIGGER LOG_DELETE_TRIGGER BEFORE DELETE ON USER_LOG FOR EACH ROW BEGIN UPDATE LOG_COUNT SET "
     "COUNT = COUNT-1 WHERE DATE(old.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL = LOG_TOTAL-1 WHERE "
     "NO=1;END"},
    {"LOG_INFO_3",
     "CREATE TABLE LOG_INFO_3 (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,LOG_TOTAL\t\t\tINTEGER DEFAULT 0,"
     "LAST_LOG_NO\t\tINTEGER DEFAULT 0,NEW_LOG_NO_S\t\tINTEGER DEFAULT 0,APPNEW_LOG_NO_S\tINTEGER DEFAULT 0,"
     "IMAGE_LOG_NO_S\t\tINTEGER DEFAULT 0)"},
};

// Old files: the day table without LAST_NO and BEGIN_NO, no LOG_INFO_3.
const char kOldSchema[] =
    "CREATE TABLE USER_LOG (NO INTEGER PRIMARY KEY AUTOINCREMENT,REGTIME CHAR(20) NOT NULL,UID CHAR(17) NOT "
    "NULL,CARD_TYPE INTEGER,TYPE INTEGER,MODE INTEGER,MATCHING_TYPE INTEGER,MANAGER INTEGER,STATUS INTEGER,"
    "AUTH INTEGER,ATT INTEGER,THUMB CHAR(32),ATTCOUNT INTEGER,VX BLOB);"
    "CREATE TABLE LOG_COUNT (NO INTEGER PRIMARY KEY AUTOINCREMENT,REGTIME CHAR(20) NOT NULL,COUNT INTEGER "
    "DEFAULT 0);"
    "CREATE TRIGGER LOG_INSERT_TRIGGER AFTER INSERT ON USER_LOG FOR EACH ROW BEGIN INSERT INTO "
    "LOG_COUNT(REGTIME) SELECT DATE(new.REGTIME) WHERE NOT EXISTS (SELECT 1 FROM LOG_COUNT WHERE "
    "REGTIME=DATE(new.REGTIME));UPDATE LOG_COUNT SET COUNT = COUNT+1 WHERE DATE(new.REGTIME)=REGTIME;END;"
    "CREATE TRIGGER LOG_DELETE_TRIGGER BEFORE DELETE ON USER_LOG FOR EACH ROW BEGIN UPDATE LOG_COUNT SET "
    "COUNT = COUNT-1 WHERE DATE(old.REGTIME)=REGTIME;END;";

} // namespace

TEST_F(EventLog, NewFilesCarryTheStoredObjects) {
    ASSERT_EQ(sql_init_log(), 0);
    for (auto &o : kSchema) {
        SCOPED_TRACE(o[0]);
        EXPECT_EQ(both(std::string("SELECT sql FROM sqlite_master WHERE name='") + o[0] + "';"), o[1]);
    }
    EXPECT_EQ(both("SELECT NO, LOG_TOTAL, LAST_LOG_NO, NEW_LOG_NO_S, APPNEW_LOG_NO_S, IMAGE_LOG_NO_S FROM LOG_INFO_3;"),
              "1|0|0|0|0|0");
    for (auto dir : {"/mnt/data/db_log1", "/mnt/data/db_log2", "/mnt/data/db_image"})
        EXPECT_TRUE(tt::fileExists(board.path(dir))) << dir;
}

TEST_F(EventLog, RowsReachBothCopiesWithDayCounts) {
    ASSERT_EQ(sql_init_log(), 0);
    UserLogRow a = makeRow("");
    memset(a.UID, 'U', sizeof a.UID);  // unterminated: cut at 16
    ASSERT_EQ(sql_insert_log(&a), 0);
    ASSERT_EQ(sql_insert_log(ptr(makeRow("u2", {26, 12, 13, 23, 59, 59}, "20261213/23/5959.jpg", 2))), 0);
    ASSERT_EQ(sql_insert_log(ptr(makeRow("u3", {26, 12, 14, 0, 0, 1}))), 0);
    EXPECT_EQ(both("SELECT NO,REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,STATUS,AUTH,ATT,THUMB,ATTCOUNT,"
                   "hex(VX) FROM USER_LOG WHERE NO=1;"),
              "1|2026-12-13 09:05:07|UUUUUUUUUUUUUUUU|48|22|1|2|0|0|1|1||7|5A");
    EXPECT_EQ(both("SELECT THUMB, STATUS FROM USER_LOG WHERE NO=2;"), "20261213/23/5959.jpg|2");
    EXPECT_EQ(kit::rows(mainDb, "SELECT REGTIME, COUNT, BEGIN_NO, LAST_NO FROM LOG_COUNT ORDER BY NO;"),
              (std::vector<std::string>{"2026-12-13|2|1|2", "2026-12-14|1|3|3"}));
    EXPECT_EQ(both("SELECT LOG_TOTAL, LAST_LOG_NO FROM LOG_INFO_3;"), "3|3");
    EXPECT_EQ(g_tmSystem.log_total, 3);
    EXPECT_EQ(g_tmSystem.unsent_logs, 3u);
    EXPECT_EQ(g_tmSystem.unsent_images, 1u);
    // A restart finds the same figures in the file.
    sql_close_log();
    ASSERT_EQ(sql_init_log(), 0);
    EXPECT_EQ(g_tmSystem.log_total, 3);
    EXPECT_EQ(g_tmSystem.unsent_logs, 3u);
    EXPECT_EQ(g_tmSystem.unsent_images, 1u);
    EXPECT_EQ(g_tmSystem.last_log_time.day, 14);
    EXPECT_EQ(g_tmSystem.last_log_time.second, 1);
    // Rows the server confirmed are no longer unsent.
    ASSERT_EQ(sql_update_log_index(1, 2, 1), 0);
    EXPECT_EQ(sql_select_newlog_count(), 1);
    EXPECT_EQ(both("SELECT NEW_LOG_NO_S FROM LOG_INFO_3;"), "2");
}

TEST_F(EventLog, RowLimitStoresTheLastRowThenRefuses) {
    ASSERT_EQ(sql_init_log(), 0);
    g_tmSetEnv.dbfull_delay = 3;
    makePhoto("20261213/09/0001.jpg");
    makePhoto("20261213/09/0002.jpg");
    g_tmSystem.log_total = 2999999;
    ASSERT_EQ(sql_insert_log(ptr(makeRow("last", {}, "20261213/09/0001.jpg", 2))), 0);
    EXPECT_EQ(g_tmSystem.dbfull_ticks, 3);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "1");
    g_tmSystem.dbfull_ticks = 0;
    EXPECT_EQ(sql_insert_log(ptr(makeRow("over", {}, "20261213/09/0002.jpg", 2))), -1);
    EXPECT_EQ(g_tmSystem.dbfull_ticks, 3);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "1");
    EXPECT_FALSE(tt::fileExists(photo("20261213/09/0002.jpg")));  // the refused event's photo
    EXPECT_TRUE(tt::fileExists(photo("20261213/09/0001.jpg")));   // other photos stay
}

TEST_F(EventLog, WarningAndRefusalCases) {
    struct Case {
        const char *name;
        int32_t total;
        uint32_t unsent;
        uint16_t eventFlags;
        uint8_t delay;
        int result;
        uint8_t ticks;
    } cases[] = {
        {"far from full", 1000, 0, 0, 5, 0, 0},
        {"above the warning line", 2999900, 0, 0, 5, 0, 5},
        {"old rows being deleted", 2999950, 0, 0x0020, 5, 0, 0},
        {"delay 0 counts as 1", 2999950, 0, 0, 0, 0, 1},
        {"unsent rows at the limit", 10, 3000000, 0, 2, -1, 2},
        {"total at the limit", 3000000, 0, 0, 2, -1, 2},
    };
    ASSERT_EQ(sql_init_log(), 0);
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_tmSystem.log_total = c.total;
        g_tmSystem.unsent_logs = c.unsent;
        g_tmSystem.eventFlags = c.eventFlags;
        g_tmSetEnv.dbfull_delay = c.delay;
        g_tmSystem.dbfull_ticks = 0;
        EXPECT_EQ(sql_insert_log(ptr(makeRow("x"))), c.result);
        EXPECT_EQ(g_tmSystem.dbfull_ticks, c.ticks);
    }
}

TEST_F(EventLog, FullLogDeletesOnlyASafePhotoName) {
    ASSERT_EQ(sql_init_log(), 0);
    makePhoto("20261213/09/0001.jpg");
    std::string outside = board.path("/mnt/data/keep.txt");
    ASSERT_TRUE(tt::writeFile(outside, "keep"));
    g_tmSystem.log_total = 3000000;
    for (const char *thumb : {"", "../keep.txt", "/mnt/data/keep.txt", "20261213/../../keep.txt", "*"})
        EXPECT_EQ(sql_insert_log(ptr(makeRow("x", {}, thumb, 2))), -1) << thumb;
    EXPECT_TRUE(tt::fileExists(outside));
    EXPECT_TRUE(tt::fileExists(photo("20261213/09/0001.jpg")));
    EXPECT_TRUE(tt::fileExists(board.path(THUMB_DIR)));
}

TEST_F(EventLog, PhotoTrimDropsTheOldestPhotosAndKeepsRows) {
    ASSERT_EQ(sql_init_log(), 0);
    sql_close_log();
    // 30,001 rows with a photo, the first 110 of them with files.
    const char *fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 30001) "
        "INSERT INTO USER_LOG (REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,STATUS,AUTH,ATT,THUMB,"
        "ATTCOUNT,VX) SELECT '2026-12-13 09:00:00', 'u'||i, 48, 22, 0, 2, 0, 2, 1, 1, "
        "printf('20261213/09/%05d.jpg', i), 0, x'00' FROM n;";
    for (auto &file : {mainDb, backupDb})
        ASSERT_TRUE(kit::exec(file, fill));
    for (int i = 1; i <= 110; i++) {
        char rel[40];
        snprintf(rel, sizeof rel, "20261213/09/%05d.jpg", i);
        makePhoto(rel);
    }
    ASSERT_EQ(sql_init_log(), 0);
    EXPECT_EQ(g_tmSystem.unsent_images, 30001u);
    eventLogTrimPhotos();
    EXPECT_FALSE(tt::fileExists(photo("20261213/09/00001.jpg")));
    EXPECT_FALSE(tt::fileExists(photo("20261213/09/00101.jpg")));
    EXPECT_TRUE(tt::fileExists(photo("20261213/09/00102.jpg")));
    EXPECT_TRUE(tt::fileExists(photo("20261213/09/00110.jpg")));
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "30001");
    EXPECT_EQ(both("SELECT count(*), min(NO), max(NO) FROM USER_LOG WHERE STATUS = 0;"), "101|1|101");
    EXPECT_EQ(both("SELECT IMAGE_LOG_NO_S FROM LOG_INFO_3;"), "102");
    EXPECT_EQ(g_tmSystem.unsent_images, 29900u);
    // Below the line nothing more goes.
    eventLogTrimPhotos();
    EXPECT_TRUE(tt::fileExists(photo("20261213/09/00102.jpg")));
}

TEST_F(EventLog, OldRowDeletionTakesPhotosOfExactlyTheDeletedRows) {
    struct Case {
        const char *name;
        uint8_t manager;  // settings byte 110
        std::vector<std::string> left;
    } cases[] = {
        {"management on: the oldest rows", 1, {"4", "5", "6"}},
        {"management off: only rows already sent", 0, {"1", "3", "5", "6"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sql_close_log();
        unlink(mainDb.c_str());
        unlink(backupDb.c_str());
        ASSERT_EQ(sql_init_log(), 0);
        g_tmSetEnv.devSWmanager = c.manager;
        for (int i = 1; i <= 6; i++) {
            std::string rel = "20261213/10/000" + std::to_string(i) + ".jpg";
            makePhoto(rel);
            ASSERT_EQ(sql_insert_log(ptr(makeRow("d" + std::to_string(i), {}, rel, 2))), 0);
        }
        ASSERT_EQ(sql_update_log_index(2, 2, 1), 0);
        ASSERT_EQ(sql_update_log_index(4, 4, 1), 0);
        ASSERT_EQ(sql_delete_top_log(c.manager ? 3 : 2), 0);
        std::vector<std::string> left;
        for (auto &r : kit::rows(mainDb, "SELECT NO FROM USER_LOG ORDER BY NO;"))
            left.push_back(r);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(kit::rows(backupDb, "SELECT NO FROM USER_LOG ORDER BY NO;"), left);
        for (int i = 1; i <= 6; i++) {
            bool kept = std::find(left.begin(), left.end(), std::to_string(i)) != left.end();
            EXPECT_EQ(tt::fileExists(photo("20261213/10/000" + std::to_string(i) + ".jpg")), kept) << i;
        }
        EXPECT_EQ(g_tmSystem.log_total, (int32_t)left.size());
        EXPECT_EQ(both("SELECT LOG_TOTAL FROM LOG_INFO_3;"), std::to_string(left.size()));
    }
}

TEST_F(EventLog, OldSchemaGainsNewObjects) {
    ASSERT_TRUE(kit::mkdirs(board.path("/mnt/data/db_log1")));
    ASSERT_TRUE(kit::exec(mainDb, kOldSchema));
    ASSERT_TRUE(kit::exec(mainDb, "INSERT INTO USER_LOG (REGTIME,UID,MANAGER,STATUS,AUTH) VALUES "
                                  "('2025-01-02 03:04:05','a',1,0,1),('2025-01-02 03:04:06','b',0,2,1),"
                                  "('2025-01-03 03:04:06','c',0,0,1);"));
    ASSERT_EQ(sql_init_log(), 0);
    for (auto &o : kSchema) {
        if (std::string(o[0]) == "USER_LOG" || std::string(o[0]) == "LOG_COUNT")
            continue;
        SCOPED_TRACE(o[0]);
        EXPECT_EQ(kit::one(mainDb, std::string("SELECT sql FROM sqlite_master WHERE name='") + o[0] + "';"), o[1]);
    }
    EXPECT_EQ(kit::one(mainDb, "SELECT LOG_TOTAL, LAST_LOG_NO, NEW_LOG_NO_S, IMAGE_LOG_NO_S FROM LOG_INFO_3;"),
              "3|3|2|2");
    EXPECT_EQ(g_tmSystem.log_total, 3);
    EXPECT_EQ(g_tmSystem.unsent_logs, 2u);
    ASSERT_EQ(sql_insert_log(ptr(makeRow("new", {25, 1, 3, 4, 0, 0}))), 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT COUNT, LAST_NO FROM LOG_COUNT WHERE REGTIME='2025-01-03';"), "2|4");
    EXPECT_EQ(kit::one(mainDb, "SELECT LOG_TOTAL, LAST_LOG_NO FROM LOG_INFO_3;"), "4|4");
    // The backup is rebuilt from the upgraded main.
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_LOG;"), "4");
}

const char kObjectCount[] = "SELECT count(*) FROM sqlite_master WHERE name IN ('USER_LOG', 'LOG_COUNT', "
                            "'LOG_INFO_3', 'LOG_INSERT_TRIGGER', 'LOG_DELETE_TRIGGER');";

TEST_F(EventLog, BrokenMainAtStartIsTakenFromBackup) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> breakIt;
    } cases[] = {
        {"empty file", [](const std::string &f) { tt::writeFile(f, ""); }},
        {"missing", [](const std::string &f) { unlink(f.c_str()); }},
        {"not a database", [](const std::string &f) { tt::writeFile(f, std::string(4096, 'z')); }},
        {"table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_LOG;"); }},
        {"day table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE LOG_COUNT;"); }},
        {"insert trigger missing",
         [](const std::string &f) { kit::exec(f, "DROP TRIGGER LOG_INSERT_TRIGGER;"); }},
        {"delete trigger missing",
         [](const std::string &f) { kit::exec(f, "DROP TRIGGER LOG_DELETE_TRIGGER;"); }},
    };
    ASSERT_EQ(sql_init_log(), 0);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(sql_insert_log(ptr(makeRow("b" + std::to_string(i)))), 0);
    sql_close_log();
    std::string good = tt::readFile(backupDb);
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        tt::writeFile(backupDb, good);
        c.breakIt(mainDb);
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(sql_init_log(), 0);
        EXPECT_EQ(g_tmSystem.db_errors, 0);
        EXPECT_EQ(g_tmSystem.log_total, 3);
        EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_LOG;"), "3");
        EXPECT_EQ(kit::one(mainDb, kObjectCount), "5");
        sql_close_log();
    }
}

TEST_F(EventLog, BackupLackingATableOrTriggerIsRebuiltFromTheMain) {
    struct Case {
        const char *name;
        const char *breakIt;
    } cases[] = {
        {"log table missing", "DROP TABLE USER_LOG;"},
        {"day table missing", "DROP TABLE LOG_COUNT;"},
        {"insert trigger missing", "DROP TRIGGER LOG_INSERT_TRIGGER;"},
        {"delete trigger missing", "DROP TRIGGER LOG_DELETE_TRIGGER;"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        unlink(mainDb.c_str());
        unlink(backupDb.c_str());
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(sql_init_log(), 0);
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(sql_insert_log(ptr(makeRow("k" + std::to_string(i)))), 0);
        sql_close_log();
        ASSERT_TRUE(kit::exec(backupDb, c.breakIt));
        ASSERT_EQ(sql_init_log(), 0);
        EXPECT_EQ(kit::one(backupDb, kObjectCount), "5");
        ASSERT_EQ(sql_insert_log(ptr(makeRow("next"))), 0);
        EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
        EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "4");
        EXPECT_EQ(both("SELECT LOG_TOTAL FROM LOG_INFO_3;"), "4");
        EXPECT_EQ(both("SELECT COUNT FROM LOG_COUNT;"), "4");
        sql_close_log();
    }
}

TEST_F(EventLog, MissingObjectsWithoutABackupAreMadeAnew) {
    ASSERT_EQ(sql_init_log(), 0);
    ASSERT_EQ(sql_insert_log(ptr(makeRow("m0"))), 0);
    sql_close_log();
    unlink(backupDb.c_str());
    ASSERT_TRUE(kit::exec(mainDb, "DROP TABLE LOG_COUNT; DROP TRIGGER LOG_DELETE_TRIGGER;"));
    g_tmSystem.db_errors = 0;
    ASSERT_EQ(sql_init_log(), 0);
    EXPECT_EQ(both(kObjectCount), "5");
    ASSERT_EQ(sql_insert_log(ptr(makeRow("m1", {26, 12, 15, 8, 0, 0}))), 0);
    EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "2");
    EXPECT_EQ(both("SELECT LOG_TOTAL FROM LOG_INFO_3;"), "2");
    EXPECT_EQ(both("SELECT REGTIME, COUNT, BEGIN_NO FROM LOG_COUNT;"), "2026-12-15|1|2");
}

TEST_F(EventLog, FaultWhileRunningIsRepairedByRecovery) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> breakIt;
    } cases[] = {
        {"not a database", [](const std::string &f) { tt::writeFile(f, std::string(8192, 'z')); }},
        {"table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_LOG;"); }},
        {"day table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE LOG_COUNT;"); }},
    };
    sql_ctrl_log_init();
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sql_close_log();
        unlink(mainDb.c_str());
        unlink(backupDb.c_str());
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(sql_init_log(), 0);
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(sql_insert_log(ptr(makeRow("r" + std::to_string(i)))), 0);
        c.breakIt(mainDb);
        EXPECT_EQ(sql_insert_log(ptr(makeRow("late"))), 0);  // counted, main write fails
        EXPECT_EQ(g_tmSystem.db_errors & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP), DBERR_LOG_MAIN);
        eventLogRecovery();
        EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
        EXPECT_EQ(g_tmSystem.log_total, 4);
        EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "4");
        EXPECT_EQ(kit::one(board.path("/mnt/data/db_log1/DB_ctrllog.bin"),
                           "SELECT ACTION, ETC FROM T_CTRL_LOG ORDER BY NO DESC LIMIT 1;"),
                  "13|sql : log BackupDB error.");
        // Rows reach both copies again.
        ASSERT_EQ(sql_insert_log(ptr(makeRow("after"))), 0);
        EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
        EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "5");
    }
}

TEST_F(EventLog, BackupThatMissedARowIsRebuiltByRecovery) {
    sql_ctrl_log_init();
    ASSERT_EQ(sql_init_log(), 0);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(sql_insert_log(ptr(makeRow("s" + std::to_string(i)))), 0);
    // Another connection holds the backup locked past the busy time-out.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(backupDb.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sql_insert_log(ptr(makeRow("missed"))), 0);
    EXPECT_EQ(g_tmSystem.db_errors & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP), DBERR_LOG_BACKUP);
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    eventLogRecovery();
    EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "4");
    // The next row has the same number in both copies, so a confirmation by
    // number marks the same rows in both.
    ASSERT_EQ(sql_insert_log(ptr(makeRow("after"))), 0);
    EXPECT_EQ(both("SELECT NO FROM USER_LOG WHERE UID='after';"), "5");
    ASSERT_EQ(sql_update_log_index(4, 5, 1), 0);
    EXPECT_EQ(both("SELECT group_concat(UID) FROM USER_LOG WHERE MANAGER=1;"), "missed,after");
}

TEST_F(EventLog, WritersRacingRecoveryLoseNoRow) {
    ASSERT_EQ(sql_init_log(), 0);
    const int perThread = 150;
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    auto writer = [&](char tag) {
        for (int i = 0; i < perThread; i++)
            if (sql_insert_log(ptr(makeRow(std::string(1, tag) + std::to_string(i)))) != 0)
                failures++;
    };
    std::thread recovery([&] {
        while (!done) {
            g_tmSystem.db_errors.fetch_or(DBERR_LOG_BACKUP);
            eventLogRecovery();
        }
    });
    std::thread w1(writer, 'a'), w2(writer, 'b');
    w1.join();
    w2.join();
    done = true;
    recovery.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), std::to_string(2 * perThread));
    EXPECT_EQ(both("SELECT count(DISTINCT UID) FROM USER_LOG;"), std::to_string(2 * perThread));
    EXPECT_EQ(g_tmSystem.log_total, 2 * perThread);
}

#include "fulldisk.h"

namespace {

// A full data partition: rows written while nothing fits reach both copies,
// with the same numbers, once space is back and a recovery pass runs, with
// no restart; rows written after it are numbered alike in both.
TEST_F(EventLog, FullDiskRowsReachBothCopiesWhenSpaceIsBack) {
    fulldisk::DataPartition data;
    std::string why = data.mount(board.path("/mnt/data"), 512 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    sql_ctrl_log_init();
    ASSERT_EQ(sql_init_log(), 0);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(sql_insert_log(ptr(makeRow("before" + std::to_string(i)))), 0);
    ASSERT_TRUE(data.fill());
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(sql_insert_log(ptr(makeRow("full" + std::to_string(i)))), 0);  // counted, as taps are answered
    EXPECT_NE(g_tmSystem.db_errors & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP), 0);
    // Still full: a recovery pass keeps the fault and loses nothing.
    eventLogRecovery();
    EXPECT_NE(g_tmSystem.db_errors & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP), 0);
    data.release();
    eventLogRecovery();
    EXPECT_EQ(g_tmSystem.db_errors & 0x0F, 0);
    const char *rows = "SELECT group_concat(NO || ':' || UID, ',') FROM (SELECT NO, UID FROM USER_LOG ORDER BY NO);";
    std::string m = kit::one(mainDb, rows), b = kit::one(backupDb, rows);
    EXPECT_EQ(m, b);
    EXPECT_EQ(both("SELECT count(*) FROM USER_LOG;"), "43");
    EXPECT_EQ(both("SELECT count(DISTINCT UID) FROM USER_LOG;"), "43");
    EXPECT_EQ(both("SELECT LOG_TOTAL FROM LOG_INFO_3;"), "43");
    EXPECT_EQ(g_tmSystem.log_total, 43);
    ASSERT_EQ(sql_insert_log(ptr(makeRow("after"))), 0);
    EXPECT_EQ(both("SELECT NO FROM USER_LOG WHERE UID='after';"), "44");
    sql_close_log();
}

} // namespace
