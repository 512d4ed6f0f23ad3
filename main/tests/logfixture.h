// Event-log fixtures: a DB_userlog.bin with the terminal's schema and the
// rows a test lists, written before term_main starts; and small frame
// helpers for the settings and log tests.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "linkpeers.h"

namespace logfix {

struct Row {
    std::string regtime;   // "2026-03-10 08:00:00"
    std::string uid;
    int mode = 0;
    int matching = 1;
    int auth = 1;
    int status = 0;
    std::string thumb = "";
    int manager = 0;
};

inline const char *schema() {
    return "CREATE TABLE USER_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT "
           "NULL,UID \t\t\tCHAR(17) NOT NULL,CARD_TYPE      INTEGER,TYPE           INTEGER,MODE\t\t\tINTEGER,"
           "MATCHING_TYPE\tINTEGER,MANAGER\t\tINTEGER,STATUS\t\t\tINTEGER,AUTH\t\t\tINTEGER,ATT\t\t\tINTEGER,"
           "THUMB  \t\tCHAR(32),ATTCOUNT\t\tINTEGER,VX \t\t\tBLOB);"
           "CREATE TABLE LOG_COUNT (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
           "COUNT\t\t\tINTEGER DEFAULT 0,LAST_NO\t\tINTEGER DEFAULT 0,BEGIN_NO\t\tINTEGER DEFAULT 0);"
           "CREATE TRIGGER LOG_INSERT_TRIGGER AFTER INSERT ON USER_LOG FOR EACH ROW BEGIN INSERT INTO "
           "LOG_COUNT(REGTIME, BEGIN_NO) SELECT DATE(new.REGTIME), new.NO WHERE NOT EXISTS (SELECT 1 FROM "
           "LOG_COUNT WHERE REGTIME=DATE(new.REGTIME));UPDATE LOG_COUNT SET COUNT = COUNT+1 WHERE "
           "DATE(new.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL = LOG_TOTAL+1, LAST_LOG_NO = new.NO "
           "WHERE NO=1;UPDATE LOG_COUNT SET LAST_NO = new.NO WHERE DATE(new.REGTIME)=REGTIME;END;"
           "CREATE TRIGGER LOG_DELETE_TRIGGER BEFORE DELETE ON USER_LOG FOR EACH ROW BEGIN UPDATE "
           "LOG_COUNT SET COUNT = COUNT-1 WHERE DATE(old.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL "
           "= LOG_TOTAL-1 WHERE NO=1;END;"
           "CREATE TABLE LOG_INFO_3 (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,LOG_TOTAL\t\t\tINTEGER "
           "DEFAULT 0,LAST_LOG_NO\t\tINTEGER DEFAULT 0,NEW_LOG_NO_S\t\tINTEGER DEFAULT 0,APPNEW_LOG_NO_S\t"
           "INTEGER DEFAULT 0,IMAGE_LOG_NO_S\t\tINTEGER DEFAULT 0);"
           "INSERT OR IGNORE INTO LOG_INFO_3 (NO) VALUES (1);";
}

// Both copies of the event log with the rows, in order (NO 1, 2, ...).
inline void writeLog(const tt::Board &b, const std::vector<Row> &rows) {
    for (const char *copy : {"/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"}) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(b.path(copy).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, schema(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO USER_LOG (REGTIME,UID,CARD_TYPE,TYPE,MODE,MATCHING_TYPE,MANAGER,"
                                     "STATUS,AUTH,ATT,THUMB,ATTCOUNT,VX) VALUES (?,?,49,22,?,?,?,?,?,0,?,0,x'00');",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        for (const Row &r : rows) {
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, r.regtime.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, r.uid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, r.mode);
            sqlite3_bind_int(st, 4, r.matching);
            sqlite3_bind_int(st, 5, r.manager);
            sqlite3_bind_int(st, 6, r.status);
            sqlite3_bind_int(st, 7, r.auth);
            sqlite3_bind_text(st, 8, r.thumb.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

inline std::string logMain(const tt::Board &b) { return b.path("/mnt/data/db_log1/DB_userlog.bin"); }
inline std::string ctrlLog(const tt::Board &b) { return b.path("/mnt/data/db_log1/DB_ctrllog.bin"); }

// The settings record bytes as stored in the settings file.
inline std::vector<uint8_t> settingsRecord(const tt::Board &b) {
    std::string f = tt::readFile(b.path("/mnt/data/db_setenv.dat"));
    if (f.size() < SETENV_FILE_SIZE)
        return {};
    return std::vector<uint8_t>(f.begin() + SETENV_HEADER_SIZE, f.begin() + SETENV_FILE_SIZE);
}

} // namespace logfix
