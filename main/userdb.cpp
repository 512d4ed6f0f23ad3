// User database: DB_userT.bin, main and backup copies.
//
// Shared connections: one lock over both copies is held around every statement
// run on them and around close and reopen, so the recovery on "SUB" never
// closes a connection that another thread is using. The table lock of
// usertable.cpp is only ever taken inside this one, never the other way round.
#include "userdb.h"

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "ctrllog.h"
#include "dbutil.h"
#include "eventlog.h"
#include "menu.h"
#include "system.h"
#include "term/board.h"
#include "term/tmtime.h"
#include "usertable.h"

sqlite3 *g_dbSql_T = nullptr;
sqlite3 *g_dbSql_TB = nullptr;

static std::recursive_mutex g_userLock;
using Guard = std::lock_guard<std::recursive_mutex>;

void userDbLock(void) { g_userLock.lock(); }
void userDbUnlock(void) { g_userLock.unlock(); }

int sql_user_isOpen(void) {
    Guard g(g_userLock);
    return g_dbSql_T != nullptr;
}

static const char kCreateUser[] =
    "CREATE TABLE USER_T (NO\t\tINTEGER PRIMARY KEY AUTOINCREMENT,UID \t\t\tCHAR(17) NOT NULL,"
    "UID_TYPE\t\tINTEGER NOT NULL,MARK\t\t\tINTEGER,TYPE \t\t\tINTEGER,FLAG_USER\t\tINTEGER,CARD "
    "\t\t\tCHAR(17),CARD_TYPE\t\tINTEGER,REGTIME\t\tCHAR(20) NOT NULL,NAME\t\t\tCHAR(16),FACE_COUNT\t\t"
    "INTEGER,IMAGE\t\t\tCHAR(32),VX\t\t\t    BLOB);";
static const char kCreateJournal[] =
    "CREATE TABLE USER_T_LOG (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
    "USER_T_NO\t\tINTEGER NOT NULL,MARK\t\t\tINTEGER );";
static const char kHasUser[] = "SELECT name FROM sqlite_master WHERE name='USER_T';";
static const char kHasJournal[] = "SELECT name FROM sqlite_master WHERE name='USER_T_LOG';";

// ---- Helpers ------------------------------------------------------------------


void userdb_formatB8(char out[24], const TimeB8 *t) {
    snprintf(out, 24, "%d-%02d-%02d %02d:%02d:%02d", t->year % 10000, t->month % 100, t->day % 100,
             t->hour % 100, t->minute % 100, t->second % 100);
}

static int parseRegtime(const char *text, TimeB8 *out) {
    int y, mo, d, h, mi, s;
    if (!text || sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return -1;
    *out = TimeB8{(uint16_t)y, (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s, 0};
    return 0;
}

static bool sameB6(const TimeB6 &a, const TimeB6 &b) { return memcmp(&a, &b, sizeof a) == 0; }

// Runs one statement on main and backup, recording failures in the fault bits.
static void runBoth(const char *sql) {
    if (sqlExecute(g_dbSql_T, sql) != 0)
        setErr(DBERR_USER_MAIN);
    if (sqlExecute(g_dbSql_TB, sql) != 0)
        setErr(DBERR_USER_BACKUP);
}

// Newest REGTIME of the journal, or of USER_T when the journal is empty.
static int newestRegtime(sqlite3 *db, TimeB6 *out) {
    static const char *const queries[] = {"SELECT max(REGTIME) FROM USER_T_LOG;",
                                          "SELECT max(REGTIME) FROM USER_T;"};
    for (const char *q : queries) {
        sqlite3_stmt *st = nullptr;
        TimeB8 t;
        int found = -1;
        if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            parseRegtime((const char *)sqlite3_column_text(st, 0), &t) == 0) {
            convertB8_B6Z(&t, out);
            found = 0;
        }
        sqlite3_finalize(st);
        if (found == 0)
            return 0;
    }
    return -1;
}

// Column positions of a USER_T row, by name (older files lack IMAGE and VX).
struct ColMap {
    int no = -1, uid = -1, uidType = -1, mark = -1, type = -1, flag = -1, card = -1, cardType = -1,
        regtime = -1, name = -1, faceCount = -1, image = -1, vx = -1;
    explicit ColMap(sqlite3_stmt *st) {
        int n = sqlite3_column_count(st);
        for (int i = 0; i < n; i++) {
            const char *c = sqlite3_column_name(st, i);
            struct {
                const char *name;
                int *slot;
            } names[] = {{"NO", &no},           {"UID", &uid},         {"UID_TYPE", &uidType},
                         {"MARK", &mark},       {"TYPE", &type},       {"FLAG_USER", &flag},
                         {"CARD", &card},       {"CARD_TYPE", &cardType}, {"REGTIME", &regtime},
                         {"NAME", &name},       {"FACE_COUNT", &faceCount}, {"IMAGE", &image},
                         {"VX", &vx}};
            for (auto &e : names)
                if (c && strcmp(c, e.name) == 0)
                    *e.slot = i;
        }
    }
};

static int colInt(sqlite3_stmt *st, int i) { return i < 0 ? 0 : sqlite3_column_int(st, i); }

static void colText(sqlite3_stmt *st, int i, char *dst, size_t size) {
    if (i < 0)
        return;
    const unsigned char *t = sqlite3_column_text(st, i);
    int n = sqlite3_column_bytes(st, i);
    if (!t || n <= 0)
        return;
    memcpy(dst, t, (size_t)n < size ? (size_t)n : size);
}

static void readRec(sqlite3_stmt *st, const ColMap &m, DbUserRec *r) {
    memset(r, 0, sizeof *r);
    r->NO = colInt(st, m.no);
    colText(st, m.uid, r->UID, sizeof r->UID);
    r->UID_TYPE = (uint8_t)colInt(st, m.uidType);
    r->MARK = (uint8_t)colInt(st, m.mark);
    r->TYPE = (uint8_t)colInt(st, m.type);
    r->FLAG_USER = (uint8_t)colInt(st, m.flag);
    colText(st, m.card, r->CARD, sizeof r->CARD);
    r->CARD_TYPE = (uint8_t)(colInt(st, m.cardType) | 0x30);
    if (m.regtime >= 0)
        parseRegtime((const char *)sqlite3_column_text(st, m.regtime), &r->regtime);
    colText(st, m.name, r->NAME, sizeof r->NAME);
    r->autoId = (uint16_t)colInt(st, m.faceCount);
    colText(st, m.image, r->IMAGE, sizeof r->IMAGE);
    if (m.vx >= 0) {
        const void *b = sqlite3_column_blob(st, m.vx);
        int n = sqlite3_column_bytes(st, m.vx);
        if (b && n > 0)
            memcpy(&r->vx, b, (size_t)n < sizeof r->vx ? (size_t)n : sizeof r->vx);
    }
}

static void recToMin(const DbUserRec *r, DbUserMin *m) {
    memcpy(m, r, offsetof(DbUserMin, vx));
    memcpy(&m->vx, &r->vx, sizeof m->vx);
}

// Rows of a program query into records; at most max.
static int selectRecs(sqlite3 *db, const char *query, DbUserRec *out, int max) {
    if (!db || max <= 0)
        return 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) != SQLITE_OK)
        return 0;
    ColMap m(st);
    int n = 0;
    while (n < max && sqlite3_step(st) == SQLITE_ROW)
        readRec(st, m, &out[n++]);
    sqlite3_finalize(st);
    return n;
}

// ---- Opening ------------------------------------------------------------------

// `strict`: an existing database that holds other objects but no USER_T is
// taken as broken (so the caller falls back to the backup) instead of getting
// new empty tables while its backup still holds the users.
static int openUserFile(const char *boardPath, bool strict) {
    char p[512];
    board_path(p, sizeof p, boardPath);
    sqlite3 *db = nullptr;
    if (!p[0] || sqlite3_open(p, &db) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlApplySettings(db, SQL_MAIN_SETTINGS);
    if (sqlIsTableExist(db, kHasUser) != 0) {
        int code = sqlite3_errcode(db);
        printf("sql:user table not exist:%s(%d)\n", sqlite3_errmsg(db), code);
        int others = sqlQueryCount(db, "SELECT count(*) FROM sqlite_master;");
        if ((code > 0 && code != SQLITE_DONE && code != SQLITE_ROW) || others < 0 ||
            (strict && others > 0) || sqlExecute(db, kCreateUser) != 0 ||
            (sqlIsTableExist(db, kHasJournal) != 0 && sqlExecute(db, kCreateJournal) != 0)) {
            sqlite3_close(db);
            return -1;
        }
    } else if (sqlIsTableExist(db, kHasJournal) != 0) {
        // Users without their journal: every journal write would fail again
        // after each recovery. Take the backup when there is one; else the
        // journal starts anew.
        printf("sql:user table not exist:%s(%d)\n", "USER_T_LOG", sqlite3_errcode(db));
        if (strict || sqlExecute(db, kCreateJournal) != 0) {
            sqlite3_close(db);
            return -1;
        }
    }
    closeDb(&g_dbSql_T);
    g_dbSql_T = db;
    return 0;
}

int sqlOpen_userDB(const char *boardPath) {
    Guard g(g_userLock);
    return openUserFile(boardPath, false);
}

static const TwinTable kUserTables[] = {{"USER_T"}, {"USER_T_LOG"}};

int sqlOpen_user(void) {
    Guard g(g_userLock);
    // The copy that passes its check heals the one that fails, never the reverse.
    dbHealTwins(USER_DB_MAIN, USER_DB_BACKUP, kUserTables, 2, nullptr);
    long mainSize = sqlFileSize(USER_DB_MAIN);
    long backSize = sqlFileSize(USER_DB_BACKUP);
    if (mainSize > 0 || backSize <= 0) {
        if (openUserFile(USER_DB_MAIN, backSize > 0) == 0)
            return 0;
        closeDb(&g_dbSql_T);
    }
    if (backSize > 0)
        sqlCopyFile(USER_DB_BACKUP, USER_DB_MAIN);
    return openUserFile(USER_DB_MAIN, false);
}

int sqlOpen_user_backup(void) {
    Guard g(g_userLock);
    char p[512];
    board_path(p, sizeof p, USER_DB_BACKUP);
    int n = -1;
    TimeB6 t = g_tmSystem.last_user_time;
    closeDb(&g_dbSql_TB);
    if (sqlFileSize(USER_DB_BACKUP) >= 0 &&
        sqlite3_open_v2(p, &g_dbSql_TB, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(g_dbSql_TB, SQL_BUSY_TIMEOUT_MS);
        // A backup without its journal is out of step whatever it counts.
        if (sqlIsTableExist(g_dbSql_TB, kHasJournal) == 0)
            n = sqlQueryCount(g_dbSql_TB, "SELECT count(*) FROM USER_T WHERE MARK<160;");
        if (n > 0)
            newestRegtime(g_dbSql_TB, &t);
    }
    if (n != (int)g_tmSystem.user_total || !sameB6(t, g_tmSystem.last_user_time)) {
        closeDb(&g_dbSql_TB);
        // Never over a sound backup with a main that fails its check.
        if (sqlFileSize(USER_DB_MAIN) >= 0 &&
            (dbCopyState(USER_DB_MAIN) == DBCOPY_OK || dbCopyState(USER_DB_BACKUP) != DBCOPY_OK))
            sqlCopyFile(USER_DB_MAIN, USER_DB_BACKUP);
        if (sqlite3_open(p, &g_dbSql_TB) != SQLITE_OK) {
            closeDb(&g_dbSql_TB);
            return -1;
        }
    }
    sqlApplySettings(g_dbSql_TB, SQL_BACKUP_SETTINGS);
    return 0;
}

int sql_Close_user(void) {
    Guard g(g_userLock);
    closeDb(&g_dbSql_TB);
    if (!g_dbSql_T)
        return -1;
    int rc = sqlite3_close_v2(g_dbSql_T);
    g_dbSql_T = nullptr;
    return rc == SQLITE_OK ? 0 : -1;
}

void closeUserDatabase(void) { sql_Close_user(); }

int sql_drop_user_backup(void) {
    Guard g(g_userLock);
    closeDb(&g_dbSql_TB);
    char p[512];
    return unlink(board_path(p, sizeof p, USER_DB_BACKUP)) == 0 ? 0 : -1;
}

int ColumnExists(sqlite3 *db, const char *table, const char *column) {
    if (!db || !table || !column)
        return 0;
    for (const char *c = table; *c; c++)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_'))
            return 0;
    std::string q = std::string("SELECT * FROM ") + table + ";";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return 0;
    int found = 0;
    size_t len = strlen(column);
    for (int i = 0; i < sqlite3_column_count(st); i++) {
        const char *name = sqlite3_column_name(st, i);
        if (name && strncmp(name, column, len) == 0)
            found = 1;
    }
    sqlite3_finalize(st);
    return found;
}

int insertColumn(sqlite3 *db, const char *table, const char *columnDef) {
    char sql[256];
    snprintf(sql, sizeof sql, "ALTER TABLE %s ADD %s ;", table, columnDef);
    char *err = nullptr;
    if (db && sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK)
        printf("[INFO]\t%4d:############## SUCCESS Adding column IMAGE to table USER_T #################\n %s\n",
               __LINE__, __func__);
    else
        printf("SQL error: %s\n", err ? err : "closed");
    sqlite3_free(err);
    return 1;
}

int sql_init_user(void) {
    Guard g(g_userLock);
    sql_Close_user();
    sqlOpen_user();
    if (!g_dbSql_T) {
        setErr(DBERR_USER_OPEN);
        return -1;
    }
    static const char q[] = "SELECT * FROM USER_T WHERE MARK<160;";
    printf("sql: %s\n", q);
    int hasImage = ColumnExists(g_dbSql_T, "USER_T", "IMAGE");
    int hasVx = ColumnExists(g_dbSql_T, "USER_T", "VX");
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql_T, q, -1, &st, nullptr) != SQLITE_OK)
        return 0;
    ColMap m(st);
    if (!hasImage)
        m.image = -1;
    if (!hasVx)
        m.vx = -1;
    int rows = 0;
    while (rows < USER_MAX && sqlite3_step(st) == SQLITE_ROW) {
        DbUserRec r;
        DbUserMin u;
        readRec(st, m, &r);
        recToMin(&r, &u);
        usertable_append(&u);
        if (u.NO <= 9) {
            printf("---initialUser %d,%.16s%c,%d,%X\n", u.NO, u.UID, u.CARD_TYPE, u.autoId, u.FLAG_USER);
            if (hasVx)
                printf("---vxCard.vx.personalInfo.thresholdValue %d\n", u.vx.personalInfo.thresholdValue);
        }
        rows++;
    }
    // Rows past the table's capacity stay in the file, unknown to every look-up.
    int left = 0;
    if (rows >= USER_MAX)
        while (sqlite3_step(st) == SQLITE_ROW)
            left++;
    if (left > 0)
        printf("[INFO]\t%4d:MAIN(0):user table full: %d users above %d not loaded\n %s\n", __LINE__, left,
               USER_MAX, __func__);
    sqlite3_finalize(st);
    return 0;
}

// ---- Writing -------------------------------------------------------------------

// Binds and runs the insert or update of one record.
static int writeRec(sqlite3 *db, const DbUserRec *r, const char *regtime, bool update) {
    if (!db)
        return -1;
    static const char ins[] =
        "INSERT OR IGNORE INTO USER_T (UID, UID_TYPE, MARK, TYPE, FLAG_USER, CARD, CARD_TYPE, REGTIME, "
        "NAME, FACE_COUNT, IMAGE, VX) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12);";
    static const char upd[] =
        "UPDATE USER_T SET MARK = ?3, TYPE = ?4, UID = ?1, FLAG_USER = ?5, CARD = ?6, CARD_TYPE = ?7, "
        "REGTIME = ?8, NAME = ?9, FACE_COUNT = ?10, IMAGE = ?11, VX = ?12 WHERE NO = ?13;";
    const char *sql = update ? upd : ins;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    sqlite3_bind_text(st, 1, r->UID, (int)strnlen(r->UID, sizeof r->UID), SQLITE_TRANSIENT);
    if (!update)
        sqlite3_bind_int(st, 2, r->UID_TYPE);
    sqlite3_bind_int(st, 3, r->MARK);
    sqlite3_bind_int(st, 4, r->TYPE);
    sqlite3_bind_int(st, 5, r->FLAG_USER);
    sqlite3_bind_text(st, 6, r->CARD, (int)strnlen(r->CARD, sizeof r->CARD), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 7, r->CARD_TYPE);
    sqlite3_bind_text(st, 8, regtime, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 9, r->NAME, (int)strnlen(r->NAME, sizeof r->NAME), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 10, r->autoId);
    sqlite3_bind_text(st, 11, r->IMAGE, (int)strnlen(r->IMAGE, sizeof r->IMAGE), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 12, &r->vx, (int)sizeof r->vx, SQLITE_TRANSIENT);
    if (update)
        sqlite3_bind_int(st, 13, r->NO);
    bool own = sqlite3_get_autocommit(db) && sqlBegin(db) == 0;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (own)
        sqlCommit(db);
    if (rc != SQLITE_DONE) {
        printf("sql:Execute fail(%s):%s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    return 0;
}

static int readBackNo(sqlite3 *db, const DbUserRec *r) {
    sqlite3_stmt *st = nullptr;
    int no = 0;
    if (!db || sqlite3_prepare_v2(db, "SELECT NO FROM USER_T WHERE UID = ? AND MARK = ?;", -1, &st,
                                  nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_text(st, 1, r->UID, (int)strnlen(r->UID, sizeof r->UID), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, r->MARK);
    while (sqlite3_step(st) == SQLITE_ROW)
        no = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return no;
}

int sql_insert_user(DbUserRec *rec, int backup) {
    Guard g(g_userLock);
    if (!g_dbSql_T || !rec)
        return -1;
    if (rec->regtime.year == 0)
        GetlocaltimeB8Z(&rec->regtime);
    char regtime[24];
    userdb_formatB8(regtime, &rec->regtime);
    bool update = rec->NO != 0;
    // A user the full table cannot hold would be stored but never found.
    if (!update && rec->MARK < USER_MARK_LIMIT && g_tmSystem.user_total >= USER_MAX) {
        printf("[INFO]\t%4d:MAIN(0):user table full (%d users): %.16s not added\n %s\n", __LINE__, USER_MAX,
               rec->UID, __func__);
        return -1;
    }
    if (writeRec(g_dbSql_T, rec, regtime, update) != 0)
        setErr(DBERR_USER_MAIN);
    if (backup && writeRec(g_dbSql_TB, rec, regtime, update) != 0)
        setErr(DBERR_USER_BACKUP);
    if (!update) {
        rec->NO = readBackNo((g_tmSystem.db_errors & DBERR_USER_MAIN) ? g_dbSql_TB : g_dbSql_T, rec);
        printf("----user_no----%d\n", rec->NO);
    }
    printf("sql_insert_user(pdb_user) : %s user %.16s. NO = %d, mark = %d, flag_user = 0x%02x, face_cnt = "
           "%d, user_total = %d, user_with_template = %d, total_templates = %d\n",
           update ? "update" : "add", rec->UID, rec->NO, rec->MARK, rec->FLAG_USER, rec->autoId,
           (int)g_tmSystem.user_total, 0, 0);
    if (rec->MARK < USER_MARK_LIMIT && rec->NO != 0) {
        DbUserMin u;
        recToMin(rec, &u);
        // An update replaces its entry instead of counting the user twice.
        if ((!update || usertable_replace(&u) != 0) && usertable_append(&u) != 0)
            printf("[INFO]\t%4d:MAIN(0):user table full (%d users): %.16s stored but not loaded\n %s\n",
                   __LINE__, USER_MAX, rec->UID, __func__);
        convertB8_B6Z(&rec->regtime, &g_tmSystem.last_user_time);
    }
    return 0;
}

int sql_insert_row_user(sqlite3 *db, const char *sql, const void *blob, int length) {
    Guard g(g_userLock);
    return sql_insert_row_log(db, sql, blob, length);
}

int sql_delete_mark_user_DB(const DbUserMin *user) {
    Guard g(g_userLock);
    if (!g_dbSql_T || !user)
        return -1;
    char sql[96];
    snprintf(sql, sizeof sql, "UPDATE USER_T SET MARK = %d WHERE NO = %d;", USER_MARK_DELETED, user->NO);
    runBoth(sql);
    return 0;
}

static std::string orList(const char *column, const int32_t *nos, int count) {
    std::string cond;
    char part[48];
    for (int i = 0; i < count; i++) {
        snprintf(part, sizeof part, i ? " OR %s=%d" : "%s=%d", column, (int)nos[i]);
        cond += part;
    }
    return cond;
}

int sql_delete_mark_user_DB_continues(const int32_t *nos, int count) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    if (!nos || count <= 0)
        return 0;
    char head[64];
    snprintf(head, sizeof head, "UPDATE USER_T SET MARK = %d WHERE ", USER_MARK_DELETED);
    std::string sql = head + orList("NO", nos, count) + ";";
    runBoth(sql.c_str());
    return 0;
}

int sql_update_user_mark(int no, int mark) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    if (mark == USER_MARK_NEW)
        countNewUser(no, 1);
    else if (mark == USER_MARK_SENT)
        countNewUser(no, 0);
    char sql[96];
    snprintf(sql, sizeof sql, "UPDATE USER_T SET MARK = %d WHERE NO = %d;", mark, no);
    runBoth(sql);
    return 0;
}

static void journalTime(char out[24], const TimeB6 *t) {
    snprintf(out, 24, "%d-%02d-%02d %02d:%02d:%02d", t->year % 100 + 2000, t->month % 100, t->day % 100,
             t->hour % 100, t->minute % 100, t->second % 100);
}

int sql_insert_user_log(int no, int mark, const TimeB6 *when) {
    Guard g(g_userLock);
    char t[24], sql[160];
    journalTime(t, when);
    if (mark == 0) {
        snprintf(sql, sizeof sql, "SELECT count(*) FROM USER_T_LOG WHERE USER_T_NO = %d;", no);
        if (sqlQueryCount(g_dbSql_T, sql) >= 1) {
            // Added and deleted before the server saw it: nothing to report.
            snprintf(sql, sizeof sql, "DELETE FROM USER_T_LOG WHERE USER_T_NO=%d;", no);
            runBoth(sql);
            return 0;
        }
    }
    snprintf(sql, sizeof sql, "INSERT INTO USER_T_LOG (REGTIME, USER_T_NO, MARK) VALUES('%s',%d,%d);", t,
             no, mark);
    runBoth(sql);
    return 0;
}

int sql_insert_delete_log_continues(const int32_t *nos, int count, const TimeB6 *when) {
    Guard g(g_userLock);
    if (!nos || count <= 0)
        return 0;
    std::vector<int32_t> journaled, fresh;
    char sql[160];
    for (int i = 0; i < count; i++) {
        snprintf(sql, sizeof sql, "SELECT count(*) FROM USER_T_LOG WHERE USER_T_NO = %d;", (int)nos[i]);
        (sqlQueryCount(g_dbSql_T, sql) >= 1 ? journaled : fresh).push_back(nos[i]);
    }
    if (!journaled.empty()) {
        std::string del = "DELETE FROM USER_T_LOG WHERE " +
                          orList("USER_T_NO", journaled.data(), (int)journaled.size()) + ";";
        runBoth(del.c_str());
    }
    if (fresh.empty())
        return 0;
    char t[24];
    journalTime(t, when);
    sqlite3 *const dbs[2] = {g_dbSql_T, g_dbSql_TB};
    const uint8_t bits[2] = {DBERR_USER_MAIN, DBERR_USER_BACKUP};
    for (int k = 0; k < 2; k++) {
        if (!dbs[k] || sqlBegin(dbs[k]) != 0) {
            setErr(bits[k]);
            continue;
        }
        for (int32_t no : fresh) {
            snprintf(sql, sizeof sql,
                     "INSERT INTO USER_T_LOG (REGTIME, USER_T_NO, MARK) VALUES('%s',%d,%d);", t, (int)no, 0);
            if (sqlExecuteBig(dbs[k], sql) != 0) {
                setErr(bits[k]);
                break;
            }
        }
        sqlCommit(dbs[k]);
    }
    return 0;
}

void reset_user_log_database(void) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return;
    printf("sql: DELETE FROM USER_T_LOG;vacuum;\n");
    if (sqlExecute(g_dbSql_T, "DELETE FROM USER_T_LOG;") == 0)
        sqlVacuum(g_dbSql_T);
    if (sqlExecute(g_dbSql_TB, "DELETE FROM USER_T_LOG;") == 0)
        sqlVacuum(g_dbSql_TB);
}

int sql_erase_user_form_user_log(void) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    char sql[128];
    snprintf(sql, sizeof sql, "SELECT NO FROM USER_T WHERE MARK = %d LIMIT 1;", USER_MARK_DELETED);
    int no = sqlQueryCount(g_dbSql_T, sql);
    if (no <= 0)
        return 0;
    snprintf(sql, sizeof sql, "SELECT count(*) FROM USER_T_LOG WHERE USER_T_NO=%d AND MARK > 160;", no);
    if (sqlQueryCount(g_dbSql_T, sql) != 0)
        return 0;
    snprintf(sql, sizeof sql, "DELETE FROM USER_T WHERE NO=%d;", no);
    runBoth(sql);
    snprintf(sql, sizeof sql, "DELETE FROM USER_T_LOG WHERE USER_T_NO=%d;", no);
    runBoth(sql);
    return 0;
}

void userDatabaseEraseDeleted(void) { sql_erase_user_form_user_log(); }

int sql_reset_user(void) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    GetlocaltimeB6Z(&g_tmSystem.last_user_time);
    sql_Close_user();
    mkdirBoard(USER_DB_DATED_DIR);
    char dated[512], backup[512], mainp[512];
    board_path(dated, sizeof dated, USER_DB_DATED);
    board_path(backup, sizeof backup, USER_DB_BACKUP);
    board_path(mainp, sizeof mainp, USER_DB_MAIN);
    unlink(dated);
    rename(backup, dated);
    unlink(mainp);
    sqlOpen_user();
    return 0;
}

int sql_select_user_last_regtime(void) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    newestRegtime(g_dbSql_T, &g_tmSystem.last_user_time);
    const TimeB6 &t = g_tmSystem.last_user_time;
    printf("sql_select_user_last_regtime: %02d%02d%02d %02d%02d%02d\n", t.year, t.month, t.day, t.hour,
           t.minute, t.second);
    return 0;
}

// ---- Reading -------------------------------------------------------------------

int sql_select_get_user_data(const char *query, DbUserRec *out) {
    Guard g(g_userLock);
    if (!g_dbSql_T || !out)
        return -1;
    memset(out, 0, sizeof *out);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql_T, query, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    ColMap m(st);
    int rc = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        readRec(st, m, out);
        rc = 0;
    }
    sqlite3_finalize(st);
    return rc;
}

int sql_select_get_users_data(const char *query, DbUserRec *out, int max) {
    Guard g(g_userLock);
    return selectRecs(g_dbSql_T, query, out, max);
}

int get_simple_users_data(const char *query, DbUserRec *out, int max) {
    Guard g(g_userLock);
    if (!g_dbSql_T || max <= 0)
        return 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql_T, query, -1, &st, nullptr) != SQLITE_OK)
        return 0;
    ColMap m(st);
    int n = 0;
    while (n < max && sqlite3_step(st) == SQLITE_ROW) {
        DbUserRec &r = out[n++];
        memset(&r, 0, sizeof r);
        r.NO = colInt(st, m.no);
        colText(st, m.uid, r.UID, sizeof r.UID);
        r.FLAG_USER = (uint8_t)colInt(st, m.flag);
        colText(st, m.card, r.CARD, sizeof r.CARD);
        colText(st, m.image, r.eventPhoto, sizeof r.eventPhoto);
    }
    sqlite3_finalize(st);
    return n;
}

int get_count_NewUserDB(int n, DbUserRec *out) {
    Guard g(g_userLock);
    if (!g_dbSql_T)
        return -1;
    char q[96];
    snprintf(q, sizeof q, "SELECT * FROM USER_T  WHERE MARK == %d LIMIT %d;", USER_MARK_NEW, n);
    return get_simple_users_data(q, out, n);
}

int get_UID_UserDB(const char *uid, DbUserRec *out) {
    Guard g(g_userLock);
    if (!g_dbSql_T || !uid || !out)
        return -1;
    char id[17] = {0};
    memcpy(id, uid, strnlen(uid, 16));
    printf("get_UID_UserDB-----%s\n", id);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql_T, "SELECT * FROM USER_T WHERE UID = ? AND MARK < 160 AND MARK >= 0;", -1,
                           &st, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
    ColMap m(st);
    int no = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        readRec(st, m, out);
        no = out->NO;
    }
    sqlite3_finalize(st);
    return no;
}

int get_count_UserDB_Temp(const char *boardFolder, int *admins, int *cardUsers) {
    if (!boardFolder)
        return -1;
    std::string path = std::string(boardFolder) + "/DB_userT.bin";
    char p[512];
    board_path(p, sizeof p, path.c_str());
    sqlite3 *db = nullptr;
    if (!p[0] || sqlite3_open_v2(p, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_busy_timeout(db, SQL_BUSY_TIMEOUT_MS);
    int n = sqlQueryCount(db, "SELECT count(*) FROM USER_T WHERE MARK<160;");
    int a = sqlQueryCount(db, "SELECT count(*) FROM USER_T WHERE MARK<160 AND FLAG_USER > 128;");
    int c = sqlQueryCount(db, "SELECT count(*) FROM USER_T WHERE MARK<160 AND CARD_TYPE != 52;");
    sqlite3_close(db);
    if (admins)
        *admins = a;
    if (cardUsers)
        *cardUsers = c;
    return n;
}

int sql_select_user_data_with_count(int n, DbUserRec *out) {
    char q[64];
    snprintf(q, sizeof q, "SELECT * FROM USER_T LIMIT %d;", n);
    return sql_select_get_users_data(q, out, n);
}

int get_NO_UserDB_Name(int no, char out[16]) {
    Guard g(g_userLock);
    char q[96];
    snprintf(q, sizeof q, "SELECT NAME FROM USER_T WHERE NO= %d AND MARK < %d;", no, USER_MARK_LIMIT);
    sqlite3_stmt *st = nullptr;
    if (!g_dbSql_T || sqlite3_prepare_v2(g_dbSql_T, q, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int rc = -1;
    memset(out, 0, 16);
    if (sqlite3_step(st) == SQLITE_ROW) {
        colText(st, 0, out, 16);
        rc = 0;
    }
    sqlite3_finalize(st);
    return rc;
}

int get_NOs_mgrNewUser(int afterNo, int32_t *out, int n) {
    Guard g(g_userLock);
    char q[128];
    snprintf(q, sizeof q, "SELECT NO FROM USER_T WHERE MARK < %d AND NO > %d ORDER BY NO LIMIT %d;",
             USER_MARK_LIMIT, afterNo, n);
    sqlite3_stmt *st = nullptr;
    if (!g_dbSql_T || sqlite3_prepare_v2(g_dbSql_T, q, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int k = 0;
    while (k < n && sqlite3_step(st) == SQLITE_ROW)
        out[k++] = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return k;
}

int get_userDB_with_NO(int no, DbUserRec *out) {
    char q[64];
    snprintf(q, sizeof q, "SELECT * FROM USER_T WHERE NO = %d;", no);
    return sql_select_get_user_data(q, out);
}

int get_countMgrNewUser(void) {
    Guard g(g_userLock);
    char q[64];
    snprintf(q, sizeof q, "SELECT count(*) FROM USER_T WHERE MARK < %d;", USER_MARK_LIMIT);
    return sqlQueryCount(g_dbSql_T, q);
}

// ---- Recovery ------------------------------------------------------------------

void userDatabase_error_check(void) {
    uint8_t errs = g_tmSystem.db_errors;
    if ((errs & (DBERR_USER_MAIN | DBERR_USER_BACKUP)) == (DBERR_USER_MAIN | DBERR_USER_BACKUP))
        return;
    usleep(1000);
    printf("[INFO]\t%4d:MAIN(0):SQL Error - Recovery USER database(0x%02X)\r\n %s\n", __LINE__, errs,
           __func__);
    {
        Guard g(g_userLock);
        sql_Close_user();
        g_tmSystem.db_errors.fetch_and(0x0F);
        initialUserDatabase();
    }
    menuUserUpdateEnv();  // the administrator state follows the reloaded table
    const char *text = (g_tmSystem.db_errors & DBERR_USER_MAIN) ? "sql : MainDB error." : "sql : BackupDB error.";
    sql_insert_t_ctrl_log(nullptr, 13, text);
}

void userDatabaseRecovery(void) { userDatabase_error_check(); }
