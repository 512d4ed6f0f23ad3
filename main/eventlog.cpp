// Event-log database: DB_userlog.bin, main and backup copies.
//
// Shared connections: one lock over both copies is held around every statement
// run on them and around close and reopen, so the recovery on "SUB" never
// closes a connection that "MSGQ" or "GUI TCP" is writing on.
#include "dbutil.h"
#include "eventlog.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "attendance.h"
#include "ctrllog.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"

sqlite3 *g_dbSql = nullptr;
sqlite3 *g_dbSql_B = nullptr;

static std::recursive_mutex g_logLock;

void eventLogLock(void) { g_logLock.lock(); }
void eventLogUnlock(void) { g_logLock.unlock(); }

// ---- Statement runners ---------------------------------------------------

static int stepSimple(sqlite3 *db, const char *sql) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return (rc == SQLITE_DONE || rc == SQLITE_ROW) ? 0 : -1;
}

// One transaction statement; a failure is printed as "sql:<what> fail:<reason>".
static int stepLogged(sqlite3 *db, const char *sql, const char *what) {
    if (stepSimple(db, sql) == 0)
        return 0;
    printf("sql:%s fail:%s\n", what, db ? sqlite3_errmsg(db) : "closed");
    return -1;
}

int sqlBegin(sqlite3 *db) { return stepLogged(db, "BEGIN;", "begin"); }
int sqlCommit(sqlite3 *db) { return stepLogged(db, "COMMIT;", "commit"); }
int sqlRollback(sqlite3 *db) { return stepLogged(db, "ROLLBACK;", "rollback"); }
int sqlVacuum(sqlite3 *db) { return stepLogged(db, "vacuum;", "vacuum"); }

static int execute(sqlite3 *db, const char *sql, bool own) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    if (own && sqlite3_get_autocommit(db))
        sqlBegin(db);
    else
        own = false;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (own)
        sqlCommit(db);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    return 0;
}

int sqlExecute(sqlite3 *db, const char *sql) { return execute(db, sql, true); }
int sqlExecuteBig(sqlite3 *db, const char *sql) { return execute(db, sql, false); }

int sqlIsTableExist(sqlite3 *db, const char *query) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW ? 0 : -1;
}

int sqlQueryCount(sqlite3 *db, const char *query) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int result = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_INTEGER)
            result = -1;
        else
            result = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return -1;
    return result;
}

int sql_insert_row_log(sqlite3 *db, const char *sql, const void *blob, int length) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    int rc = sqlite3_bind_blob(st, 1, blob, length, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        printf("sql:bind failed %s\n", sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return rc;
    }
    bool own = sqlite3_get_autocommit(db) && sqlBegin(db) == 0;
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (own)
        sqlCommit(db);
    if (rc != SQLITE_DONE) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    return 0;
}

void sqlApplySettings(sqlite3 *db, const char *pragmas) {
    if (!db)
        return;
    sqlite3_busy_timeout(db, SQL_BUSY_TIMEOUT_MS);
    sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr);
}

long sqlFileSize(const char *boardPath) {
    char p[512];
    struct stat st;
    if (stat(board_path(p, sizeof p, boardPath), &st) != 0)
        return -1;
    return (long)st.st_size;
}

int sqlCopyFile(const char *fromBoardPath, const char *toBoardPath) {
    char from[512], to[512];
    board_path(from, sizeof from, fromBoardPath);
    board_path(to, sizeof to, toBoardPath);
    if (!from[0] || !to[0])
        return -1;
    std::string tmp = std::string(to) + ".copy";
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return -1;
    }
    char buf[65536];
    int rc = 0;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            rc = n < 0 ? -1 : 0;
            break;
        }
        for (ssize_t off = 0; off < n;) {
            ssize_t w = write(out, buf + off, (size_t)(n - off));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                rc = -1;
                break;
            }
            off += w;
        }
        if (rc)
            break;
    }
    close(in);
    if (close(out) != 0)
        rc = -1;
    if (rc == 0 && rename(tmp.c_str(), to) != 0)
        rc = -1;
    if (rc)
        unlink(tmp.c_str());
    return rc;
}

// ---- Helpers -------------------------------------------------------------


static void b6Default(TimeB6 *t) { *t = TimeB6{8, 1, 1, 1, 1, 1}; }

static void armDbFull(void) {
    uint8_t delay = g_tmSetEnv.dbfull_delay;
    g_tmSystem.dbfull_ticks = delay ? delay : 1;
}

static int parseRegtime(const char *text, TimeB6 *out) {
    int y, mo, d, h, mi, s;
    if (!text || sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return -1;
    *out = TimeB6{(uint8_t)(y % 100), (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s};
    return 0;
}

int eventLogDeletePhoto(const char *name, size_t size) {
    size_t len = strnlen(name, size);
    if (len == 0 || len >= size)
        return -1;
    std::string rel(name, len);
    // A photo name is date/hour/minute-second.jpg: nothing that leaves the folder.
    if (rel[0] == '/' || rel.find("..") != std::string::npos)
        return -1;
    for (char c : rel)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '/' || c == '.' || c == '_' || c == '-'))
            return -1;
    char p[512];
    std::string full = std::string(THUMB_DIR) + "/" + rel;
    if (!board_path(p, sizeof p, full.c_str())[0])
        return -1;
    return unlink(p) == 0 ? 0 : -1;
}

// ---- Objects ---------------------------------------------------------------

static const char kCreateLog[] =
    "CREATE TABLE USER_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT "
    "NULL,UID \t\t\tCHAR(17) NOT NULL,CARD_TYPE      INTEGER,TYPE           INTEGER,MODE\t\t\tINTEGER,"
    "MATCHING_TYPE\tINTEGER,MANAGER\t\tINTEGER,STATUS\t\t\tINTEGER,AUTH\t\t\tINTEGER,ATT\t\t\tINTEGER,"
    "THUMB  \t\tCHAR(32),ATTCOUNT\t\tINTEGER,VX \t\t\tBLOB);";
static const char kCreateCount[] =
    "CREATE TABLE LOG_COUNT (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
    "COUNT\t\t\tINTEGER DEFAULT 0,LAST_NO\t\tINTEGER DEFAULT 0,BEGIN_NO\t\tINTEGER DEFAULT 0);";
static const char kInsertTrigger[] =
    "CREATE TRIGGER LOG_INSERT_TRIGGER AFTER INSERT ON USER_LOG FOR EACH ROW BEGIN INSERT INTO "
    "LOG_COUNT(REGTIME, BEGIN_NO) SELECT DATE(new.REGTIME), new.NO WHERE NOT EXISTS (SELECT 1 FROM "
    "LOG_COUNT WHERE REGTIME=DATE(new.REGTIME));UPDATE LOG_COUNT SET COUNT = COUNT+1 WHERE "
    "DATE(new.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL = LOG_TOTAL+1, LAST_LOG_NO = new.NO "
    "WHERE NO=1;UPDATE LOG_COUNT SET LAST_NO = new.NO WHERE DATE(new.REGTIME)=REGTIME;END;";
static const char kDeleteTrigger[] =
    "CREATE TRIGGER LOG_DELETE_TRIGGER BEFORE DELETE ON USER_LOG FOR EACH ROW BEGIN UPDATE "
    "LOG_COUNT SET COUNT = COUNT-1 WHERE DATE(old.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL "
    "= LOG_TOTAL-1 WHERE NO=1;END;";
static const char kCreateInfo[] =
    "CREATE TABLE LOG_INFO_3 (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,LOG_TOTAL\t\t\tINTEGER "
    "DEFAULT 0,LAST_LOG_NO\t\tINTEGER DEFAULT 0,NEW_LOG_NO_S\t\tINTEGER DEFAULT 0,APPNEW_LOG_NO_S\t"
    "INTEGER DEFAULT 0,IMAGE_LOG_NO_S\t\tINTEGER DEFAULT 0);";
static const char kInsertInfo[] = "INSERT OR IGNORE INTO LOG_INFO_3 (NO) VALUES (1);";

static const char kHasLog[] = "SELECT name FROM sqlite_master WHERE name='USER_LOG';";
static const char kHasInfo[] = "SELECT name FROM sqlite_master WHERE name='LOG_INFO_3';";

struct Step {
    const char *sql;
    const char *failLine;  // what failed, printed with the error; null: nothing
};

// The objects besides USER_LOG and LOG_INFO_3 that every row write needs (the
// triggers keep the counts), with the statement that makes each.
struct NeededObject {
    const char *query;
    const char *create;
};
static const NeededObject kNeeded[] = {
    {"SELECT name FROM sqlite_master WHERE name='LOG_COUNT';", kCreateCount},
    {"SELECT name FROM sqlite_master WHERE name='LOG_INSERT_TRIGGER';", kInsertTrigger},
    {"SELECT name FROM sqlite_master WHERE name='LOG_DELETE_TRIGGER';", kDeleteTrigger},
};

// Both copies hold as many rows and end at the same number.
static bool sameFigures(sqlite3 *a, sqlite3 *b) {
    static const char *const queries[] = {"SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;",
                                          "SELECT NO FROM USER_LOG ORDER BY NO DESC LIMIT 1;"};
    for (const char *q : queries)
        if (sqlQueryCount(a, q) != sqlQueryCount(b, q))
            return false;
    return true;
}

// Number of those objects missing from the file.
static int missingObjects(sqlite3 *db) {
    int n = 0;
    for (const NeededObject &o : kNeeded)
        if (sqlIsTableExist(db, o.query) != 0)
            n++;
    return n;
}

static int runSteps(sqlite3 *db, const Step *steps, size_t n, bool echo) {
    for (size_t i = 0; i < n; i++) {
        if (echo)
            printf("sql: %s\n", steps[i].sql);
        if (sqlExecute(db, steps[i].sql) != 0) {
            if (steps[i].failLine)
                printf("[INFO]\t%4d:sql:%s:%s\n %s\n", __LINE__, steps[i].failLine, sqlite3_errmsg(db),
                       __func__);
            return -1;
        }
    }
    return 0;
}

// `strict`: a file that already holds other objects but no USER_LOG counts as
// broken (so the caller falls back to the backup) instead of getting new
// empty tables over the remains.
static int openLogFile(const char *boardPath, bool strict) {
    char p[512];
    board_path(p, sizeof p, boardPath);
    sqlite3 *db = nullptr;
    if (sqlite3_open(p, &db) != SQLITE_OK) {
        printf("[INFO]\t%4d:sql:can't open db 1:%s\n %s\n", __LINE__, sqlite3_errmsg(db), __func__);
        sqlite3_close(db);
        return -1;
    }
    sqlApplySettings(db, SQL_MAIN_SETTINGS);
    if (sqlIsTableExist(db, kHasLog) != 0) {
        int code = sqlite3_errcode(db);
        printf("sql:table not exist:%s(%d)\n", sqlite3_errmsg(db), code);
        int others = sqlQueryCount(db, "SELECT count(*) FROM sqlite_master;");
        if ((code > 0 && code != SQLITE_DONE && code != SQLITE_ROW) || others < 0 ||
            (strict && others > 0)) {
            sqlite3_close(db);
            return -1;
        }
        static const Step create[] = {
            {kCreateLog, "can't create log table"},
            {kCreateCount, "can't create date table"},
            {kInsertTrigger, "can't create insert trigger"},
            {kDeleteTrigger, nullptr},
            {kCreateInfo, "can't create info table"},
            {kInsertInfo, "can't insert info data"},
        };
        if (runSteps(db, create, sizeof create / sizeof create[0], true) != 0) {
            sqlite3_close(db);
            return -1;
        }
    } else if (sqlIsTableExist(db, kHasInfo) != 0) {
        printf("sql: Old database:%s\n", p);
        // Older files may lack one of the triggers; dropping a missing one is no fault.
        static const Step upgrade[] = {
            {"ALTER TABLE LOG_COUNT ADD COLUMN LAST_NO INTEGER DEFAULT 0;",
             "can't add field table(LAST_NO)"},
            {"ALTER TABLE LOG_COUNT ADD COLUMN BEGIN_NO INTEGER DEFAULT 0;",
             "can't add field table(BEGIN_NO)"},
            {"DROP TRIGGER IF EXISTS 'LOG_INSERT_TRIGGER';",
             "can't drop insert trigger"},
            {"DROP TRIGGER IF EXISTS 'LOG_DELETE_TRIGGER';",
             "can't drop delete trigger"},
            {kInsertTrigger, "can't create insert trigger"},
            {kDeleteTrigger, "can't create delete trigger"},
            {kCreateInfo, "can't create info table"},
            {kInsertInfo, "can't insert info data"},
        };
        if (runSteps(db, upgrade, sizeof upgrade / sizeof upgrade[0], false) != 0) {
            sqlite3_close(db);
            return -1;
        }
        sql_logInfo_update(db, 0xFF);
    } else if (missingObjects(db) > 0) {
        // Without the day table or a trigger every write fails or miscounts,
        // again after each recovery. Take the backup when there is one; else
        // make the missing objects anew.
        printf("sql:table not exist:%s(%d)\n", "LOG_COUNT", sqlite3_errcode(db));
        bool ok = !strict;
        for (const NeededObject &o : kNeeded) {
            if (!ok)
                break;
            if (sqlIsTableExist(db, o.query) != 0) {
                printf("sql: %s\n", o.create);
                ok = sqlExecute(db, o.create) == 0;
            }
        }
        if (!ok) {
            sqlite3_close(db);
            return -1;
        }
    }
    closeDb(&g_dbSql);
    g_dbSql = db;
    return 0;
}

int sql_Open_logDB(const char *boardPath) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    return openLogFile(boardPath, false);
}

// Bookkeeping of a copy that received rows from its twin: totals, last
// number, day rows and the first unsent and first photo rows.
static void logAfterMerge(sqlite3 *db, const char *s) {
    std::string q = std::string("UPDATE ") + s + ".LOG_INFO_3 SET LOG_TOTAL = (SELECT count(*) FROM " + s +
                    ".USER_LOG), LAST_LOG_NO = (SELECT ifnull(max(NO), 0) FROM " + s +
                    ".USER_LOG), NEW_LOG_NO_S = min(NEW_LOG_NO_S, ifnull((SELECT NO FROM " + s +
                    ".USER_LOG WHERE MANAGER=0 AND AUTH<16 ORDER BY NO LIMIT 1), NEW_LOG_NO_S)), IMAGE_LOG_NO_S = "
                    "min(IMAGE_LOG_NO_S, ifnull((SELECT NO FROM " + s +
                    ".USER_LOG WHERE STATUS >= 2 ORDER BY NO LIMIT 1), IMAGE_LOG_NO_S)) WHERE NO=1;"
                    "CREATE TEMP TABLE heal_days AS SELECT DATE(REGTIME) AS day, count(*) AS c, min(NO) AS b, "
                    "max(NO) AS l FROM " + s + ".USER_LOG GROUP BY day;"
                    "UPDATE " + s + ".LOG_COUNT SET COUNT = (SELECT c FROM heal_days WHERE day = REGTIME), "
                    "BEGIN_NO = (SELECT b FROM heal_days WHERE day = REGTIME), LAST_NO = (SELECT l FROM heal_days "
                    "WHERE day = REGTIME) WHERE REGTIME IN (SELECT day FROM heal_days);"
                    "DROP TABLE heal_days;";
    char *err = nullptr;
    if (sqlite3_exec(db, q.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        printf("[INFO]\t%4d:sql:can't update LOG_INFO_3 after the merge:%s\n %s\n", __LINE__, err ? err : "",
               __func__);
    sqlite3_free(err);
}

static const TwinTable kLogTables[] = {{"USER_LOG"}};

int sqlOpen_log(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    // The copy that passes its check heals the one that fails, never the reverse.
    dbHealTwins(LOG_DB_MAIN, LOG_DB_BACKUP, kLogTables, 1, logAfterMerge);
    long mainSize = sqlFileSize(LOG_DB_MAIN);
    long backSize = sqlFileSize(LOG_DB_BACKUP);
    if (mainSize > 0 || backSize <= 0) {
        if (openLogFile(LOG_DB_MAIN, backSize > 0) == 0)
            return 0;
        printf("[INFO]\t%4d:sql: recovery log db open error.\n %s\n", __LINE__, __func__);
        closeDb(&g_dbSql);
    } else {
        printf("[INFO]\t%4d:sql: recovery log db size(%d).\n %s\n", __LINE__, (int)mainSize, __func__);
    }
    if (backSize > 0)
        sqlCopyFile(LOG_DB_BACKUP, LOG_DB_MAIN);
    return openLogFile(LOG_DB_MAIN, false);
}

int sqlOpen_log_backup(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    char p[512];
    board_path(p, sizeof p, LOG_DB_BACKUP);
    closeDb(&g_dbSql_B);
    bool usable = false;
    if (sqlFileSize(LOG_DB_BACKUP) >= 0 && sqlite3_open(p, &g_dbSql_B) == SQLITE_OK) {
        sqlite3_busy_timeout(g_dbSql_B, SQL_BUSY_TIMEOUT_MS);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(g_dbSql_B, "SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
            usable = true;
        sqlite3_finalize(st);
        // A backup that lacks a table or a trigger fails or miscounts every write.
        if (usable && (sqlIsTableExist(g_dbSql_B, kHasLog) != 0 || missingObjects(g_dbSql_B) > 0))
            usable = false;
        // A backup that missed a row (a failed write) would give later rows
        // other numbers than the main, and a confirmation by number would mark
        // the wrong rows: out of step, it is copied from the main again.
        if (usable && g_dbSql && !sameFigures(g_dbSql, g_dbSql_B))
            usable = false;
    }
    if (!usable) {
        closeDb(&g_dbSql_B);
        // Never over a sound backup with a main that fails its check.
        if (dbCopyState(LOG_DB_MAIN) == DBCOPY_OK || dbCopyState(LOG_DB_BACKUP) != DBCOPY_OK)
            sqlCopyFile(LOG_DB_MAIN, LOG_DB_BACKUP);
        if (sqlite3_open(p, &g_dbSql_B) != SQLITE_OK) {
            printf("[INFO]\t%4d:sql:can't open backup db:%s\n %s\n", __LINE__,
                   sqlite3_errmsg(g_dbSql_B), __func__);
            closeDb(&g_dbSql_B);
            return -1;
        }
    }
    sqlApplySettings(g_dbSql_B, SQL_BACKUP_SETTINGS);
    return 0;
}

int sql_Close_log(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    closeDb(&g_dbSql_B);
    if (!g_dbSql)
        return -1;
    int rc = sqlite3_close_v2(g_dbSql);
    g_dbSql = nullptr;
    return rc == SQLITE_OK ? 0 : -1;
}

void sql_close_log(void) { sql_Close_log(); }

int sql_Check_logDB(const char *boardPath) {
    char p[512];
    board_path(p, sizeof p, boardPath);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(p, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_busy_timeout(db, SQL_BUSY_TIMEOUT_MS);
    int rc = sqlIsTableExist(db, kHasLog);
    sqlite3_close(db);
    return rc;
}

// ---- Counters ---------------------------------------------------------------

int sql_select_newlog_count(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    int n = sqlQueryCount(g_dbSql, "SELECT count(*) FROM USER_LOG WHERE NO >= (SELECT NEW_LOG_NO_S "
                                   "FROM LOG_INFO_3 WHERE NO=1) AND MANAGER = 0;");
    if (n < 0)
        n = 0;
    g_tmSystem.unsent_logs = (uint32_t)n;
    return n;
}

static void countImages(void) {
    int n = sqlQueryCount(g_dbSql, "SELECT count(*) FROM USER_LOG WHERE NO >= (SELECT IMAGE_LOG_NO_S "
                                   "FROM LOG_INFO_3 WHERE NO=1) AND STATUS >= 2;");
    g_tmSystem.unsent_images = (uint32_t)(n < 0 ? 0 : n);
}

// Runs one statement on main and backup, recording a failure in the fault bits.
static void runBoth(const char *sql, const char *mainFail, const char *backupFail) {
    if (sqlExecute(g_dbSql, sql) != 0) {
        setErr(DBERR_LOG_MAIN);
        if (mainFail)
            printf("[INFO]\t%4d:MAIN(0):%s\r\n %s\n", __LINE__, mainFail, __func__);
    }
    if (sqlExecute(g_dbSql_B, sql) != 0) {
        setErr(DBERR_LOG_BACKUP);
        if (backupFail)
            printf("[INFO]\t%4d:MAIN(0):%s\r\n %s\n", __LINE__, backupFail, __func__);
    }
}

int sql_update_unsent_log_start_no(int no) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    char sql[128];
    snprintf(sql, sizeof sql, "UPDATE LOG_INFO_3 SET NEW_LOG_NO_S = %d WHERE NO=1;", no);
    runBoth(sql, "SQL update info (new log no) error.", "SQL update backup info (new log no) error.");
    return no;
}

int sql_calc_newlog_start_no(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    int no = sqlQueryCount(g_dbSql, "SELECT NO FROM USER_LOG WHERE MANAGER = 0 LIMIT 1;");
    if (no < 0)
        no = 0;
    sql_update_unsent_log_start_no(no);
    sql_select_newlog_count();
    return no;
}

int sql_check_newlog_start_no(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    if (!g_dbSql)
        return -1;
    sqlite3_stmt *st = nullptr;
    int start = -1, last = 0;
    if (sqlite3_prepare_v2(g_dbSql, "SELECT * FROM LOG_INFO_3 WHERE NO = 1;", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        last = sqlite3_column_int(st, 2);
        start = sqlite3_column_int(st, 3);
    }
    sqlite3_finalize(st);
    if (start < 0)
        return -1;
    if (last < start)
        start = sql_calc_newlog_start_no();
    return start;
}

int sql_update_log_index(uint32_t firstNo, uint32_t lastNo, int manager) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    if (!g_dbSql)
        return -1;
    char sql[160];
    snprintf(sql, sizeof sql, "UPDATE USER_LOG SET MANAGER = %d WHERE NO >= %u AND NO <= %u;", manager,
             firstNo, lastNo);
    runBoth(sql, nullptr, nullptr);
    snprintf(sql, sizeof sql, "UPDATE LOG_INFO_3 SET NEW_LOG_NO_S = %d WHERE NO=1;", (int)lastNo);
    runBoth(sql, nullptr, nullptr);
    return 0;
}

void sql_logInfo_update(sqlite3 *db, int bits) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    struct Refresh {
        int bit;
        const char *query;
        const char *column;
        const char *fail;
    };
    static const Refresh parts[] = {
        {0x80, "SELECT count(*) FROM USER_LOG;", "LOG_TOTAL",
         "can't update LOG_INFO_3 total"},
        {0x40, "SELECT NO FROM USER_LOG ORDER BY NO DESC LIMIT 1;",
         "LAST_LOG_NO",
         "can't update LOG_INFO_3 last log no"},
        {0x20, "SELECT NO FROM USER_LOG WHERE MANAGER=0 AND AUTH<16 LIMIT 1;",
         "NEW_LOG_NO_S",
         "can't update LOG_INFO_3 new log no"},
        {0x08, "SELECT NO FROM USER_LOG WHERE STATUS >= 2 LIMIT 1;",
         "IMAGE_LOG_NO_S",
         "can't update LOG_INFO_3 image log no"},
    };
    for (const Refresh &part : parts) {
        if (!(bits & part.bit))
            continue;
        printf("sql: %s\n", part.query);
        int v = sqlQueryCount(db, part.query);
        if (v <= 0)
            continue;
        char sql[128];
        snprintf(sql, sizeof sql, "UPDATE LOG_INFO_3 SET %s = %d WHERE NO=1;", part.column, v);
        printf("sql: %s\n", sql);
        if (sqlExecute(db, sql) != 0)
            printf("[INFO]\t%4d:sql:%s:%s\n %s\n", __LINE__, part.fail, sqlite3_errmsg(db), __func__);
    }
}

// ---- Start-up -----------------------------------------------------------------

int sql_init_log(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    mkdirBoard("/mnt/data");
    mkdirBoard("/mnt/data/db_log1");
    mkdirBoard("/mnt/data/db_log2");
    mkdirBoard("/mnt/data/db_image");
    TmSystem &s = g_tmSystem;
    s.log_total = 0;
    s.unsent_logs = 0;
    b6Default(&s.last_log_time);
    s.unsent_images = 0;
    for (auto &m : s.meal_count)
        m = 0;
    closeDb(&g_dbSql_B);
    closeDb(&g_dbSql);
    if (sqlOpen_log() != 0) {
        setErr(DBERR_LOG_OPEN);
        return -1;
    }
    int total = sqlQueryCount(g_dbSql, "SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;");
    s.log_total = total < 0 ? 0 : total;
    sql_select_newlog_count();
    countImages();
    if (s.log_total != 0) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(g_dbSql, "SELECT * FROM USER_LOG ORDER BY NO DESC LIMIT 1;", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            parseRegtime((const char *)sqlite3_column_text(st, 1), &s.last_log_time);
        sqlite3_finalize(st);
    }
    sqlOpen_log_backup();
    return 0;
}

// ---- Writer ---------------------------------------------------------------------

static const char kInsertRow[] =
    "INSERT OR IGNORE INTO USER_LOG (NO, REGTIME, UID, THUMB, CARD_TYPE, TYPE, MODE, MATCHING_TYPE, "
    "MANAGER, STATUS, AUTH, ATT, ATTCOUNT, VX) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

// The writer's statements on one connection, prepared once and reused (reset
// and rebind): preparing the insert compiles the trigger with it, most of the
// cost of a row. They are made again when the connection changes. A closed
// connection (sqlite3_close_v2) stays allocated until its statements are
// finalized here, so a new connection never takes its address.
struct RowStatements {
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr, *begin = nullptr, *commit = nullptr, *rollback = nullptr;
};
static RowStatements g_rowStatements[2];  // main, backup; under g_logLock

static RowStatements *rowStatements(int copy, sqlite3 *db) {
    RowStatements &s = g_rowStatements[copy];
    if (s.db == db && s.insert)
        return &s;
    for (sqlite3_stmt *st : {s.insert, s.begin, s.commit, s.rollback})
        sqlite3_finalize(st);
    s = RowStatements();
    if (sqlite3_prepare_v3(db, kInsertRow, -1, SQLITE_PREPARE_PERSISTENT, &s.insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "BEGIN;", -1, SQLITE_PREPARE_PERSISTENT, &s.begin, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "COMMIT;", -1, SQLITE_PREPARE_PERSISTENT, &s.commit, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "ROLLBACK;", -1, SQLITE_PREPARE_PERSISTENT, &s.rollback, nullptr) != SQLITE_OK) {
        printf("sql:Execute fail(%s):%s\n", kInsertRow, sqlite3_errmsg(db));
        for (sqlite3_stmt *st : {s.insert, s.begin, s.commit, s.rollback})
            sqlite3_finalize(st);
        s = RowStatements();
        return nullptr;
    }
    s.db = db;
    return &s;
}

// Steps a cached statement and makes it ready for the next use.
static int stepCached(sqlite3_stmt *st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
}

// One row into one copy, with the number `no` (0: the copy numbers it);
// `*assigned` gets the row's number. A row of that number already there
// counts as written (it is that row, written before a recovery copied it).
static int insertRow(int copy, sqlite3 *db, const UserLogRow *row, const char *regtime, int64_t no,
                     int64_t *assigned) {
    if (!db)
        return -1;
    RowStatements *rs = rowStatements(copy, db);
    if (!rs)
        return -1;
    sqlite3_stmt *st = rs->insert;
    if (no > 0)
        sqlite3_bind_int64(st, 1, no);
    else
        sqlite3_bind_null(st, 1);
    // Texts are cut at their field width, never read past it.
    sqlite3_bind_text(st, 2, regtime, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, row->UID, (int)strnlen(row->UID, sizeof row->UID), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, row->THUMB, (int)strnlen(row->THUMB, sizeof row->THUMB), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 5, row->CARD_TYPE);
    sqlite3_bind_int(st, 6, row->TYPE);
    sqlite3_bind_int(st, 7, row->MODE);
    sqlite3_bind_int(st, 8, row->MATCHING_TYPE);
    sqlite3_bind_int(st, 9, row->MANAGER);
    sqlite3_bind_int(st, 10, row->STATUS);
    sqlite3_bind_int(st, 11, row->AUTH);
    sqlite3_bind_int(st, 12, row->ATT);
    sqlite3_bind_int(st, 13, row->ATTCOUNT);
    sqlite3_bind_blob(st, 14, &row->VX, 1, SQLITE_TRANSIENT);
    bool own = false;
    if (sqlite3_get_autocommit(db)) {
        own = stepCached(rs->begin) == SQLITE_DONE;
        if (!own)
            printf("sql:begin fail:%s\n", sqlite3_errmsg(db));
    }
    int rc = sqlite3_step(st);
    const char *err = rc == SQLITE_DONE ? nullptr : sqlite3_errmsg(db);
    if (err)
        printf("sql:Execute fail(%s):%s\n", kInsertRow, err);
    bool stored = rc == SQLITE_DONE && (no > 0 || sqlite3_changes(db) == 1);
    int64_t got = no > 0 ? no : (stored ? sqlite3_last_insert_rowid(db) : 0);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // A full disk may refuse the commit rather than the insert.
    if (own && stepCached(rs->commit) != SQLITE_DONE) {
        printf("sql:commit fail:%s\n", sqlite3_errmsg(db));
        if (!sqlite3_get_autocommit(db))
            stepCached(rs->rollback);
        stored = false;
    }
    if (!stored)
        return -1;
    if (assigned)
        *assigned = got;
    return 0;
}

// Rows that one copy (or both) did not take yet, oldest first. Each copy
// takes them in this order before any newer row, and a row keeps the number
// the first copy gave it, so both copies number every row alike.
struct PendingRow {
    UserLogRow row;
    char regtime[40];
    int64_t no;  // 0 until a copy has taken it
    bool main, backup;  // still to be written there
};
static std::deque<PendingRow> g_pending;  // under g_logLock
static const size_t kPendingMax = 20000;

// Writes what each copy lacks, in order; a copy stops at its first failure
// and is tried again with the next row or recovery pass.
static void flushPending(void) {
    bool mainOk = g_dbSql != nullptr, backOk = g_dbSql_B != nullptr;
    for (PendingRow &p : g_pending) {
        if (!mainOk && !backOk)
            break;
        int64_t no = 0;
        if (p.main && mainOk) {
            if (insertRow(0, g_dbSql, &p.row, p.regtime, p.no, &no) == 0) {
                p.main = false;
                p.no = no;
            } else {
                mainOk = false;
            }
        }
        if (p.backup && backOk) {
            if (insertRow(1, g_dbSql_B, &p.row, p.regtime, p.no, &no) == 0) {
                p.backup = false;
                p.no = no;
            } else {
                backOk = false;
            }
        }
    }
    while (!g_pending.empty() && !g_pending.front().main && !g_pending.front().backup)
        g_pending.pop_front();
    bool lacksMain = false, lacksBackup = false;
    for (const PendingRow &p : g_pending) {
        lacksMain |= p.main;
        lacksBackup |= p.backup;
    }
    if (lacksMain)
        setErr(DBERR_LOG_MAIN);
    if (lacksBackup)
        setErr(DBERR_LOG_BACKUP);
}

int sql_insert_log(const UserLogRow *row) {
    if (!row)
        return -1;
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    TmSystem &s = g_tmSystem;
    if (s.unsent_logs > LOG_ROWS_MAX || s.log_total > LOG_ROWS_MAX) {
        printf("[INFO]\t%4d:MAIN(0):Database full. (insert)\r\n %s\n", __LINE__, __func__);
        armDbFull();
        eventLogDeletePhoto(row->THUMB, sizeof row->THUMB);
        return -1;
    }
    if (!g_dbSql) {
        printf("[INFO]\t%4d:MAIN(0):SQL-error database(insert)\r\n %s\n", __LINE__, __func__);
        return -1;
    }
    const TimeB6 &t = row->time;
    PendingRow p;
    memset(&p, 0, sizeof p);
    p.row = *row;
    snprintf(p.regtime, sizeof p.regtime, "20%02d-%02d-%02d %02d:%02d:%02d", t.year % 100, t.month, t.day,
             t.hour, t.minute, t.second);
    p.main = p.backup = true;
    if (g_pending.size() >= kPendingMax) {
        const PendingRow &old = g_pending.front();
        printf("[INFO]\t%4d:MAIN(0):row of %s not written to the %s: too many rows waiting\r\n %s\n", __LINE__,
               old.regtime, old.main && old.backup ? "main or the backup" : old.main ? "main" : "backup",
               __func__);
        g_pending.pop_front();
    }
    g_pending.push_back(p);
    flushPending();
    s.log_total++;
    if (row->STATUS & LOG_STATUS_PHOTO)
        s.unsent_images++;
    s.unsent_logs++;
    if (g_tmSetEnv.dev_mode == 2)
        CheckupMealCount(row->AUTH, row->MODE);
    s.last_log_time = row->time;
    if (s.log_total > LOG_ROWS_WARN && !(s.eventFlags & 0x0020))
        armDbFull();
    return 0;
}

// ---- Trims and reset ---------------------------------------------------------------

// Photo names of the rows a query yields (column THUMB of USER_LOG).
static std::vector<std::pair<int, std::string>> photoRows(const char *query) {
    std::vector<std::pair<int, std::string>> out;
    sqlite3_stmt *st = nullptr;
    if (!g_dbSql || sqlite3_prepare_v2(g_dbSql, query, -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char *t = sqlite3_column_text(st, 1);
        out.emplace_back(sqlite3_column_int(st, 0), t ? (const char *)t : "");
    }
    sqlite3_finalize(st);
    return out;
}

static void refreshImages(void) {
    sql_logInfo_update(g_dbSql, 0x08);
    sql_logInfo_update(g_dbSql_B, 0x08);
    countImages();
}

int sql_delete_top_log(int n) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    if (!g_dbSql)
        return -1;
    if (n <= 0)
        return 0;
    // The photo list comes from exactly the rows the deletion removes.
    const char *sentOnly = g_tmSetEnv.devSWmanager ? "" : " WHERE MANAGER = 1";
    char sel[256], del[160];
    snprintf(sel, sizeof sel,
             "SELECT NO, THUMB FROM USER_LOG WHERE NO IN ( SELECT NO FROM USER_LOG%s LIMIT %d) AND "
             "STATUS >= 2;",
             sentOnly, n);
    snprintf(del, sizeof del, "DELETE FROM USER_LOG WHERE NO IN ( SELECT NO FROM USER_LOG%s LIMIT %d);",
             sentOnly, n);
    for (auto &r : photoRows(sel))
        eventLogDeletePhoto(r.second.c_str(), r.second.size() + 1);
    sqlExecute(g_dbSql, del);
    sqlExecute(g_dbSql_B, del);
    int total = sqlQueryCount(g_dbSql, "SELECT LOG_TOTAL FROM LOG_INFO_3 WHERE NO=1;");
    g_tmSystem.log_total = total < 0 ? 0 : total;
    sql_select_newlog_count();
    refreshImages();
    return 0;
}

int sql_delete_top_log_image(int n) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    if (!g_dbSql)
        return -1;
    if (n <= 0)
        return 0;
    int b = sqlQueryCount(g_dbSql, "SELECT IMAGE_LOG_NO_S FROM LOG_INFO_3 WHERE NO=1;");
    if (b < 0)
        b = 0;
    char sel[160];
    snprintf(sel, sizeof sel, "SELECT NO, THUMB FROM USER_LOG WHERE NO >= %d AND STATUS >= 2  LIMIT %d;",
             b, n);
    int c = -1;
    for (auto &r : photoRows(sel)) {
        eventLogDeletePhoto(r.second.c_str(), r.second.size() + 1);
        if (r.first > c)
            c = r.first;
    }
    if (c >= 0) {
        char upd[160];
        snprintf(upd, sizeof upd,
                 "UPDATE USER_LOG SET STATUS = STATUS-2  WHERE STATUS >= 2 AND NO >= %u AND NO <= %u;",
                 (unsigned)b, (unsigned)c);
        runBoth(upd, nullptr, nullptr);
    }
    refreshImages();
    return 0;
}

int sql_reset_log(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    g_pending.clear();
    closeDb(&g_dbSql_B);
    closeDb(&g_dbSql);
    g_tmSystem.db_errors.fetch_and((uint8_t)~0x0F);
    char p[512];
    unlink(board_path(p, sizeof p, LOG_DB_BACKUP));
    unlink(board_path(p, sizeof p, LOG_DB_MAIN));
    board_path(p, sizeof p, THUMB_DIR);
    if (p[0]) {
        const char *argv[] = {"rm", "-Rf", p, nullptr};
        board_run(argv);
    }
    sync();
    return -1;
}

// ---- Recovery ----------------------------------------------------------------------

void sql_logDatabase_error_check(void) {
    std::lock_guard<std::recursive_mutex> lk(g_logLock);
    uint8_t errs = g_tmSystem.db_errors;
    bool both = (errs & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP)) == (DBERR_LOG_MAIN | DBERR_LOG_BACKUP);
    if (!both) {
        // Reopened, each copy checked and healed from the other.
        usleep(1000);
        sql_Close_log();
        g_tmSystem.db_errors.fetch_and((uint8_t)~(DBERR_LOG_OPEN | 0x01));
        sql_init_log();
    }
    // The rows a copy missed (a full disk refuses both) go to it now; the
    // fault bits stay until both copies hold the same rows, so the next pass
    // tries again.
    flushPending();
    bool same = g_pending.empty() && g_dbSql && g_dbSql_B && sameFigures(g_dbSql, g_dbSql_B);
    if (same)
        g_tmSystem.db_errors.fetch_and((uint8_t)~(DBERR_LOG_MAIN | DBERR_LOG_BACKUP));
    else
        printf("[INFO]\t%4d:sql: log copies still differ (%zu rows waiting): tried again on the next pass\n %s\n",
               __LINE__, g_pending.size(), __func__);
    if (both && !same)
        return;
    const char *text = (g_tmSystem.db_errors & DBERR_LOG_MAIN) ? "sql : log MainDB error."
                                                               : "sql : log BackupDB error.";
    sql_insert_t_ctrl_log(nullptr, 13, text);
}

void eventLogRecovery(void) { sql_logDatabase_error_check(); }

void eventLogTrimPhotos(void) {
    uint32_t images = g_tmSystem.unsent_images;
    if (images > LOG_PHOTOS_MAX)
        sql_delete_top_log_image((int)(images - LOG_PHOTOS_KEEP));
}
