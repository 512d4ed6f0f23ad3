// The user database files: schema, rows, journal, deferred erase, backup
// check, and recovery from a broken main copy.
#include <string.h>

#include <unistd.h>

#include <functional>

#include "userdb.h"
#include "usertable.h"
#include "users_testkit.h"

namespace {

DbUserRec makeUser(const std::string &uid, uint8_t flag = 0x08, uint8_t mark = 1) {
    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, uid.data(), std::min(uid.size(), sizeof r.UID));
    memcpy(r.CARD, "0123456789A", 11);
    r.CARD_TYPE = '0';
    r.FLAG_USER = flag;
    r.TYPE = 22;
    r.MARK = mark;
    r.UID_TYPE = 3;
    memcpy(r.NAME, "Kim", 3);
    memcpy(r.IMAGE, "photo.jpg", 9);
    r.vx.timeRule = 1;
    r.vx.personalInfo.thresholdValue = 88;
    return r;
}

struct UserDb : ::testing::Test {
    tt::Board board;
    std::string mainDb = board.path(USER_DB_MAIN);
    std::string backupDb = board.path(USER_DB_BACKUP);
    void TearDown() override { closeUserDatabase(); }
    int add(DbUserRec r, int journal = 1) { return addUserDatabase(&r, journal) == 0 ? r.NO : -1; }
    void seed(int n) {
        ASSERT_EQ(initialUserDatabase(), 0);
        for (int i = 0; i < n; i++)
            ASSERT_GT(add(makeUser("seed" + std::to_string(i))), 0);
    }
};

const char kUserSchema[] =
    "CREATE TABLE USER_T (NO\t\tINTEGER PRIMARY KEY AUTOINCREMENT,UID \t\t\tCHAR(17) NOT NULL,UID_TYPE\t\t"
    "INTEGER NOT NULL,MARK\t\t\tINTEGER,TYPE \t\t\tINTEGER,FLAG_USER\t\tINTEGER,CARD \t\t\tCHAR(17),"
    "CARD_TYPE\t\tINTEGER,REGTIME\t\tCHAR(20) NOT NULL,NAME\t\t\tCHAR(16),FACE_COUNT\t\tINTEGER,IMAGE\t\t\t"
    "CHAR(32),VX\t\t\t    BLOB)";
const char kJournalSchema[] =
    "CREATE TABLE USER_T_LOG (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
    "USER_T_NO\t\tINTEGER NOT NULL,MARK\t\t\tINTEGER )";

} // namespace

TEST_F(UserDb, NewFilesCarryTheStoredSchema) {
    ASSERT_EQ(initialUserDatabase(), 0);
    for (auto &file : {mainDb, backupDb}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(kit::one(file, "SELECT sql FROM sqlite_master WHERE name='USER_T';"), kUserSchema);
        EXPECT_EQ(kit::one(file, "SELECT sql FROM sqlite_master WHERE name='USER_T_LOG';"), kJournalSchema);
    }
    EXPECT_EQ(kit::one(mainDb, "PRAGMA journal_mode;"), "delete");  // a mode of the connection, not the file
    EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
}

TEST_F(UserDb, RowColumnsAsTheRestServerReadsThem) {
    ASSERT_EQ(initialUserDatabase(), 0);
    DbUserRec r = makeUser("20240001");
    r.regtime = TimeB8{2026, 12, 13, 9, 5, 7, 0};
    r.autoId = 17;
    int no = add(r);
    ASSERT_GT(no, 0);
    auto rows = kit::rows(backupDb, "SELECT NO,UID,UID_TYPE,MARK,TYPE,FLAG_USER,CARD,CARD_TYPE,REGTIME,NAME,"
                                    "FACE_COUNT,IMAGE,length(VX) FROM USER_T WHERE MARK<160;");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::to_string(no) + "|20240001|3|1|22|8|0123456789A|48|2026-12-13 09:05:07|Kim|17|photo.jpg|352");
    EXPECT_EQ(kit::one(mainDb, "SELECT REGTIME, USER_T_NO, MARK FROM USER_T_LOG;"),
              "2026-12-13 09:05:07|" + std::to_string(no) + "|1");
    // A zero year is "now" in the same text form.
    DbUserRec now = makeUser("20240002");
    ASSERT_GT(add(now), 0);
    std::string t = kit::one(mainDb, "SELECT REGTIME FROM USER_T WHERE UID='20240002';");
    int y, mo, d, h, mi, se;
    char tail;
    EXPECT_EQ(sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail), 6) << t;
    EXPECT_EQ(t.size(), 19u) << t;
    EXPECT_GE(y, 2020) << t;
}

TEST_F(UserDb, OverlongTextsAreCutAtTheirFieldWidth) {
    ASSERT_EQ(initialUserDatabase(), 0);
    DbUserRec r = makeUser("");
    memset(r.UID, 'U', sizeof r.UID);      // no terminator: UID runs into UID_TYPE
    memset(r.NAME, 'N', sizeof r.NAME);
    memset(r.IMAGE, 'I', sizeof r.IMAGE);
    memset(r.CARD, 'C', sizeof r.CARD);
    ASSERT_GT(add(r), 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT length(UID), length(NAME), length(IMAGE), length(CARD) FROM USER_T;"),
              "16|16|32|16");
    DbUserMin u;
    ASSERT_GE(find_ID_UserDBmin(std::string(16, 'U').data(), 16, &u), 0);
}

TEST_F(UserDb, UpdateKeepsIdKindAndCountsOnce) {
    ASSERT_EQ(initialUserDatabase(), 0);
    DbUserRec r = makeUser("upd1", 0x09);
    int no = add(r);
    ASSERT_GT(no, 0);
    r.NO = no;
    r.UID_TYPE = 9;
    memcpy(r.NAME, "Lee", 4);
    ASSERT_EQ(addUserDatabase(&r, 0), 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*), UID_TYPE, NAME FROM USER_T;"), "1|3|Lee");
    EXPECT_EQ(g_tmSystem.user_total, 1u);
    EXPECT_EQ(g_tmSystem.face_or_card_total, 1u);
    DbUserMin u;
    ASSERT_GE(find_NO_UserDBmin(no, &u), 0);
    EXPECT_EQ(std::string(u.NAME), "Lee");
}

TEST_F(UserDb, JournalForgetsUsersTheServerNeverSaw) {
    ASSERT_EQ(initialUserDatabase(), 0);
    int a = add(makeUser("j1"));
    int b = add(makeUser("j2"));
    ASSERT_GT(b, 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T_LOG WHERE MARK=1;"), "2");
    // Added and deleted before the journal was emptied: no trace.
    ASSERT_EQ(deleteUserDatabase(find_NO_UserDBmin(a, nullptr), 1, 0), 0);
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::one(file, "SELECT count(*) FROM USER_T_LOG WHERE USER_T_NO=" + std::to_string(a)), "0");
    // Deleted after the journal was emptied: one deletion row.
    reset_user_log_database();
    ASSERT_EQ(deleteUserDatabase(find_NO_UserDBmin(b, nullptr), 1, 0), 0);
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::rows(file, "SELECT USER_T_NO, MARK FROM USER_T_LOG;"),
                  std::vector<std::string>{std::to_string(b) + "|0"});
}

TEST_F(UserDb, DeletedRowsAreErasedOneAtATime) {
    seed(3);
    ASSERT_EQ(deleteUserDatabase(0, 1, 0), 0);
    ASSERT_EQ(deleteUserDatabase(0, 1, 0), 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T;"), "3");
    userDatabaseEraseDeleted();
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::one(file, "SELECT count(*) FROM USER_T WHERE MARK=254;"), "1") << file;
    userDatabaseEraseDeleted();
    userDatabaseEraseDeleted();
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::one(file, "SELECT count(*) FROM USER_T;"), "1") << file;
}

TEST_F(UserDb, OlderFileWithoutImageAndVxLoads) {
    ASSERT_TRUE(kit::mkdirs(board.path(USER_DB_MAIN_DIR)));
    ASSERT_TRUE(kit::exec(mainDb,
                          "CREATE TABLE USER_T (NO INTEGER PRIMARY KEY AUTOINCREMENT,UID CHAR(17) NOT NULL,"
                          "UID_TYPE INTEGER NOT NULL,MARK INTEGER,TYPE INTEGER,FLAG_USER INTEGER,CARD CHAR(17),"
                          "CARD_TYPE INTEGER,REGTIME CHAR(20) NOT NULL,NAME CHAR(16),FACE_COUNT INTEGER);"
                          "CREATE TABLE USER_T_LOG (NO INTEGER PRIMARY KEY AUTOINCREMENT,REGTIME CHAR(20) NOT "
                          "NULL,USER_T_NO INTEGER NOT NULL,MARK INTEGER);"
                          "INSERT INTO USER_T VALUES (5,'old1',0,0,22,8,'0A0B0C0D0E0',48,'2019-03-04 05:06:07',"
                          "'Park',12);"
                          "INSERT INTO USER_T VALUES (6,'gone',0,254,22,8,'0A0B0C0D0E1',48,'2019-03-04 05:06:08',"
                          "'Choi',13);"));
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(g_tmSystem.user_total, 1u);
    DbUserMin u;
    ASSERT_EQ(find_CardID_UserDBmin("0A0B0C0D0E0", 11, &u), 0);
    EXPECT_EQ(u.NO, 5);
    EXPECT_EQ(u.autoId, 12);
    EXPECT_EQ(u.CARD_TYPE, '0');
    EXPECT_EQ(std::string(u.IMAGE), "");
    UserVx zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(memcmp(&u.vx, &zero, sizeof zero), 0);
    EXPECT_EQ(g_tmSystem.last_user_time.year, 19);
    EXPECT_EQ(g_tmSystem.last_user_time.second, 8);
}

TEST_F(UserDb, BackupOutOfStepIsReplaced) {
    ASSERT_EQ(initialUserDatabase(), 0);
    for (int i = 0; i < 2; i++) {
        DbUserRec r = makeUser("step" + std::to_string(i));
        r.regtime = TimeB8{2026, 12, 13, 9, 5, (uint8_t)(7 + i), 0};
        ASSERT_GT(add(r), 0);
    }
    closeUserDatabase();
    struct Case {
        const char *name;
        const char *change;
    } cases[] = {
        {"newest change one second later",
         "UPDATE USER_T_LOG SET REGTIME = '2026-12-13 09:05:09' WHERE NO = (SELECT max(NO) FROM USER_T_LOG);"
         "UPDATE USER_T SET NAME='stale';"},
        {"one user fewer", "DELETE FROM USER_T WHERE NO=1; UPDATE USER_T SET NAME='stale';"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kit::exec(backupDb, c.change));
        ASSERT_EQ(kit::one(backupDb, "SELECT NAME FROM USER_T LIMIT 1;"), "stale");
        ASSERT_EQ(initialUserDatabase(), 0);
        EXPECT_EQ(kit::rows(backupDb, "SELECT NO, NAME, REGTIME FROM USER_T ORDER BY NO;"),
                  kit::rows(mainDb, "SELECT NO, NAME, REGTIME FROM USER_T ORDER BY NO;"));
        EXPECT_EQ(kit::rows(backupDb, "SELECT * FROM USER_T_LOG ORDER BY NO;"),
                  kit::rows(mainDb, "SELECT * FROM USER_T_LOG ORDER BY NO;"));
        EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T WHERE NAME='stale';"), "0");
        closeUserDatabase();
    }
    // A backup in step is kept as it is.
    ASSERT_TRUE(kit::exec(backupDb, "CREATE TABLE MARKER (X INTEGER);"));
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM sqlite_master WHERE name='MARKER';"), "1");
}

const char kTableCount[] = "SELECT count(*) FROM sqlite_master WHERE name IN ('USER_T', 'USER_T_LOG');";

TEST_F(UserDb, BrokenMainAtStartIsTakenFromBackup) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> breakIt;
    } cases[] = {
        {"empty file", [](const std::string &f) { tt::writeFile(f, ""); }},
        {"missing", [](const std::string &f) { unlink(f.c_str()); }},
        {"not a database", [](const std::string &f) { tt::writeFile(f, std::string(4096, 'z')); }},
        {"table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_T;"); }},
        {"journal missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_T_LOG;"); }},
    };
    seed(3);
    closeUserDatabase();
    std::string good = tt::readFile(backupDb);
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        tt::writeFile(backupDb, good);
        c.breakIt(mainDb);
        g_tmSystem.db_errors = 0;
        ASSERT_EQ(initialUserDatabase(), 0);
        EXPECT_EQ(g_tmSystem.user_total, 3u);
        EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
        EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T WHERE MARK<160;"), "3");
        EXPECT_GE(find_ID_UserDBmin("seed2", 5, nullptr), 0);
        EXPECT_EQ(kit::one(mainDb, kTableCount), "2");
        closeUserDatabase();
    }
}

TEST_F(UserDb, BackupWithoutItsJournalIsRebuiltFromTheMain) {
    seed(3);
    closeUserDatabase();
    ASSERT_TRUE(kit::exec(backupDb, "DROP TABLE USER_T_LOG;"));
    g_tmSystem.db_errors = 0;
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(kit::one(backupDb, kTableCount), "2");
    ASSERT_GT(add(makeUser("next")), 0);
    EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
    for (auto &file : {mainDb, backupDb}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(kit::one(file, "SELECT count(*) FROM USER_T;"), "4");
        EXPECT_EQ(kit::one(file, "SELECT count(*) FROM USER_T_LOG;"), "4");
    }
}

TEST_F(UserDb, JournalMissingWithoutABackupIsMadeAnew) {
    seed(2);
    closeUserDatabase();
    unlink(backupDb.c_str());
    ASSERT_TRUE(kit::exec(mainDb, "DROP TABLE USER_T_LOG;"));
    g_tmSystem.db_errors = 0;
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(g_tmSystem.user_total, 2u);
    EXPECT_EQ(kit::one(mainDb, kTableCount), "2");
    ASSERT_GT(add(makeUser("next")), 0);
    EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T_LOG;"), "1");
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T_LOG;"), "1");
}

TEST_F(UserDb, FaultWhileRunningIsRepairedByRecovery) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> breakIt;
    } cases[] = {
        {"not a database", [](const std::string &f) { tt::writeFile(f, std::string(8192, 'z')); }},
        {"table missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_T;"); }},
        {"journal missing", [](const std::string &f) { kit::exec(f, "DROP TABLE USER_T_LOG;"); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        unlink(mainDb.c_str());
        unlink(backupDb.c_str());
        g_tmSystem.db_errors = 0;
        seed(3);
        c.breakIt(mainDb);
        // The write fails on the main only; the program carries on.
        add(makeUser("late"));
        EXPECT_EQ(g_tmSystem.db_errors & (DBERR_USER_MAIN | DBERR_USER_BACKUP), DBERR_USER_MAIN);
        EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T;"), "4");
        userDatabaseRecovery();
        EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
        EXPECT_EQ(g_tmSystem.user_total, 4u);
        EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T;"), "4");
        EXPECT_GE(find_ID_UserDBmin("late", 4, nullptr), 0);
        // Writes reach both copies again.
        ASSERT_GT(add(makeUser("after")), 0);
        EXPECT_EQ(g_tmSystem.db_errors & 0xE0, 0);
        EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T;"), "5");
        EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T;"), "5");
        closeUserDatabase();
    }
}

TEST_F(UserDb, ResetMovesBackupAsideAndStartsEmpty) {
    seed(2);
    EXPECT_EQ(resetUserDatabase(), 0);
    std::string dated = board.path(USER_DB_DATED);
    EXPECT_EQ(kit::one(dated, "SELECT count(*) FROM USER_T;"), "2");
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T;"), "0");
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T;"), "0");
    EXPECT_EQ(g_tmSystem.user_total, 0u);
}

TEST_F(UserDb, CountsOfAnImportedFile) {
    seed(0);
    ASSERT_GT(add(makeUser("c1", 0x88)), 0);
    ASSERT_GT(add(makeUser("c2", 0x01)), 0);
    int admins = -1, cards = -1;
    EXPECT_EQ(get_count_UserDB_Temp(USER_DB_BACKUP_DIR, &admins, &cards), 2);
    EXPECT_EQ(admins, 1);
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(get_count_UserDB_Temp("/mnt/data/no_such_folder", &admins, &cards), -1);
}

TEST(UserDbProgram, StartUpImportsLegacyFileAndOpensBothCopies) {
    tt::Board board;
    tt::catchUsr1();
    ASSERT_TRUE(kit::mkdirs(board.path(USER_DB_MAIN_DIR)));
    DbUserRec rec = makeUser("prog1");
    std::string file(32, '\0');
    file.append((const char *)&rec, sizeof rec);
    ASSERT_TRUE(tt::writeFile(board.path(USER_DB_MAIN_DIR) + "/U0007", file));
    tt::Process main;
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, std::chrono::seconds(20))) << main.output();
    std::string backup = board.path(USER_DB_BACKUP);
    EXPECT_TRUE(tt::waitFor([&] { return kit::one(backup, "SELECT UID FROM USER_T WHERE MARK<160;") == "prog1"; },
                            std::chrono::seconds(10)));
    EXPECT_FALSE(tt::fileExists(board.path(USER_DB_MAIN_DIR) + "/U0007"));
    for (const char *log : {"/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"})
        EXPECT_EQ(kit::one(board.path(log), "SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;"), "0") << log;
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(std::chrono::seconds(15)), 0) << main.output();
}

TEST_F(UserDb, UnsentUsersAndMarks) {
    ASSERT_EQ(initialUserDatabase(), 0);
    int a = add(makeUser("m1"));
    int b = add(makeUser("m2"));
    int c = add(makeUser("m3", 0x08, 0));
    ASSERT_GT(c, 0);
    EXPECT_EQ(g_tmSystem.newuser_total, 2u);
    DbUserRec out[4];
    ASSERT_EQ(get_count_NewUserDB(4, out), 2);
    EXPECT_EQ(out[0].NO, a);
    EXPECT_EQ(std::string(out[0].UID), "m1");
    EXPECT_EQ(std::string(out[0].eventPhoto), "photo.jpg");  // the simple form carries IMAGE at 92
    EXPECT_EQ(std::string(out[0].NAME), "");
    // The server confirmed one user: MARK 0 in both copies, off the unsent list.
    ASSERT_EQ(updateUserDatabaseMark(b, 0), 0);
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::one(file, "SELECT MARK FROM USER_T WHERE NO=" + std::to_string(b)), "0") << file;
    EXPECT_EQ(g_tmSystem.newuser_total, 1u);
    DbUserMin u;
    ASSERT_GE(find_new_UserDBmin(0, &u), 0);
    EXPECT_EQ(u.NO, a);
    EXPECT_EQ(get_count_NewUserDB(4, out), 1);
    EXPECT_NE(g_tmSystem.flagControl & FLAGCTRL_SYNC_PENDING, 0);
}
