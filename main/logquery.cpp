// Queries on the event log. Every statement runs under the event log's
// connection lock, so a recovery on "SUB" never closes the connection under
// a query; a user id is always a bound parameter.
#include "logquery.h"

#include <sqlite3.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "eventlog.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/sysutil.h"
#include "term/userdir.h"

sqlite3 *g_dbSql_USB = nullptr;

namespace {

struct LogLock {
    LogLock() { eventLogLock(); }
    ~LogLock() { eventLogUnlock(); }
    LogLock(const LogLock &) = delete;
    LogLock &operator=(const LogLock &) = delete;
};

// Columns of "SELECT * FROM USER_LOG".
enum {
    C_NO, C_REGTIME, C_UID, C_CARD_TYPE, C_TYPE, C_MODE, C_MATCHING, C_MANAGER, C_STATUS, C_AUTH, C_ATT,
    C_THUMB, C_ATTCOUNT
};

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

std::string regtime(const TimeB6 &t) {
    return fmt("20%02d-%02d-%02d %02d:%02d:%02d", t.year % 100, t.month, t.day, t.hour, t.minute, t.second);
}

int parseRegtime(const unsigned char *text, TimeB6 *out) {
    int y, mo, d, h, mi, s;
    if (!text || sscanf((const char *)text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return -1;
    *out = TimeB6{(uint8_t)(y - 2000), (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s};
    return 0;
}

void copyColumn(char *dst, size_t size, sqlite3_stmt *st, int col) {
    memset(dst, 0, size);
    const unsigned char *t = sqlite3_column_text(st, col);
    if (!t)
        return;
    size_t n = (size_t)sqlite3_column_bytes(st, col);
    memcpy(dst, t, n < size ? n : size);
}

void toGuiLog(sqlite3_stmt *st, GUI_LOGDATA *d) {
    memset(d, 0, sizeof *d);
    parseRegtime(sqlite3_column_text(st, C_REGTIME), &d->time);
    d->MODE = (uint8_t)sqlite3_column_int(st, C_MODE);
    d->MATCHING_TYPE = (uint8_t)sqlite3_column_int(st, C_MATCHING);
    d->photo = (sqlite3_column_int(st, C_STATUS) & LOG_STATUS_PHOTO) ? 1 : 0;
    d->granted = sqlite3_column_int(st, C_AUTH) == 1 ? 1 : 0;
    copyColumn(d->UID, sizeof d->UID, st, C_UID);
    d->ATT = (uint8_t)sqlite3_column_int(st, C_ATT);
    copyColumn(d->THUMB, sizeof d->THUMB, st, C_THUMB);
}

// Prepares sql and binds the user id (when given) as parameter 1.
sqlite3_stmt *prepare(const std::string &sql, const char *uid) {
    if (!g_dbSql)
        return nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        printf("sql:prepare fail(%s):%s\n", sql.c_str(), sqlite3_errmsg(g_dbSql));
        return nullptr;
    }
    if (uid)
        sqlite3_bind_text(st, 1, uid, (int)strnlen(uid, 16), SQLITE_TRANSIENT);
    return st;
}

int runDetail(const std::string &sql, const char *uid, GUI_LOGDATA *out, int maxRows) {
    printf("sql: %s\n", sql.c_str());
    sqlite3_stmt *st = prepare(sql, uid);
    if (!st)
        return g_dbSql ? 0 : -1;
    int n = 0;
    while (n < maxRows && sqlite3_step(st) == SQLITE_ROW)
        toGuiLog(st, &out[n++]);
    sqlite3_finalize(st);
    printf("----sql_select_detail_log----%d\n", n);
    return n;
}

int runCount(const std::string &sql, const char *uid) {
    sqlite3_stmt *st = prepare(sql, uid);
    if (!st)
        return 0;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

// The condition of the log search behind WHERE.
std::string searchCondition(const TimeB6 *from, const TimeB6 *to, bool byUid, int kind, int matching) {
    uint32_t first = 0, last = 0;
    if (from->year == to->year && from->month == to->month && from->day == to->day) {
        sql_select_date_log_no(from->year, from->month, from->day, &first, &last);
    } else {
        sql_select_date_log_no(from->year, from->month, from->day, &first, nullptr);
        sql_select_date_log_no(to->year, to->month, to->day, nullptr, &last);
    }
    std::string c = fmt("NO >= %u AND NO <= %u", first, last);
    if (byUid)
        c += " AND UID = ?";
    c += " AND REGTIME >= '" + regtime(*from) + "' AND REGTIME <= '" + regtime(*to) + "'";
    if (kind >= 1 && kind <= 4)
        c += fmt(" AND MODE = %d", kind);
    else if (kind == 5)
        c += " AND AUTH = 0";
    else if (kind == 6)
        c += " AND AUTH = 1";
    if (matching == 1)
        c += " AND MATCHING_TYPE = 1";
    else if (matching >= 2)
        c += fmt(" AND MATCHING_TYPE >= %d AND MATCHING_TYPE <= 6", matching);
    return c;
}

TimeB6 b6Of(const struct tm &t, int h, int mi, int s) {
    return TimeB6{(uint8_t)(t.tm_year % 100), (uint8_t)(t.tm_mon + 1), (uint8_t)t.tm_mday, (uint8_t)h, (uint8_t)mi,
                  (uint8_t)s};
}

// The meal day [from, to] (from exclusive) and its day range.
void mealDay(TimeB6 *from, TimeB6 *to, uint32_t *first, uint32_t *last) {
    const uint8_t(*w)[4] = g_tmSetEnv.meal_win;
    int startHour = w[0][0], endHour = w[3][2], endMinute = w[3][3];
    time_t now = board_time();
    struct tm today, yesterday;
    localtime_r(&now, &today);
    time_t before = now - 86400;
    localtime_r(&before, &yesterday);
    if (startHour < endHour) {
        *from = b6Of(today, 0, 0, 0);
        *to = b6Of(today, 23, 59, 59);
    } else if (today.tm_hour * 60 + today.tm_min < endHour * 60 + endMinute) {
        *from = b6Of(yesterday, endHour, endMinute, 0);
        *to = b6Of(today, endHour, endMinute, 0);
    } else {
        *from = b6Of(today, endHour, endMinute, 0);
        *to = b6Of(today, 23, 59, 59);
    }
    if (from->day == to->day && from->month == to->month) {
        sql_select_date_log_no(to->year, to->month, to->day, first, last);
    } else {
        sql_select_date_log_no(from->year, from->month, from->day, first, nullptr);
        sql_select_date_log_no(to->year, to->month, to->day, nullptr, last);
    }
}

std::string mealCountSql(int period, bool byUid) {
    TimeB6 from, to;
    uint32_t first = 0, last = 0;
    mealDay(&from, &to, &first, &last);
    std::string s = fmt("SELECT count(*) FROM USER_LOG WHERE NO >= %u AND NO <= %u", first, last);
    if (byUid)
        s += " AND UID = ?";
    s += fmt(" AND AUTH = %d AND MODE = %d AND REGTIME > '20%02d-%02d-%02d %02d:%02d:00' AND REGTIME <= '", 1,
             period, from.year % 100, from.month, from.day, from.hour, from.minute) +
         regtime(to) + "';";
    return s;
}

// A photo name is date/hour/minute-second.jpg: nothing that leaves the folder.
bool safePhotoName(const char *name, size_t size) {
    size_t len = strnlen(name, size);
    if (len == 0 || len >= size)
        return false;
    std::string rel(name, len);
    if (rel[0] == '/' || rel.find("..") != std::string::npos)
        return false;
    for (char c : rel)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

void copyPhoto(const char *thumb) {
    std::string rel(thumb);
    std::string to = std::string(LOG_EXPORT_THUMB) + "/" + rel;
    size_t slash = to.find_last_of('/');
    mkdirs(to.substr(0, slash).c_str(), 0755);
    copyFileZ((std::string(THUMB_DIR) + "/" + rel).c_str(), to.c_str());
}

// The export copy's objects, as the event log stores them.
const char *const kExportSchema[][2] = {
    {"CREATE TABLE USER_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT "
     "NULL,UID \t\t\tCHAR(17) NOT NULL,CARD_TYPE      INTEGER,TYPE           INTEGER,MODE\t\t\tINTEGER,"
     "MATCHING_TYPE\tINTEGER,MANAGER\t\tINTEGER,STATUS\t\t\tINTEGER,AUTH\t\t\tINTEGER,ATT\t\t\tINTEGER,"
     "THUMB  \t\tCHAR(32),ATTCOUNT\t\tINTEGER,VX \t\t\tBLOB);",
     "sql:can't create log table:"},
    {"CREATE TABLE LOG_COUNT (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
     "COUNT\t\t\tINTEGER DEFAULT 0,LAST_NO\t\tINTEGER DEFAULT 0,BEGIN_NO\t\tINTEGER DEFAULT 0);",
     "sql:can't create date table:"},
    {"CREATE TRIGGER LOG_INSERT_TRIGGER AFTER INSERT ON USER_LOG FOR EACH ROW BEGIN INSERT INTO "
     "LOG_COUNT(REGTIME, BEGIN_NO) SELECT DATE(new.REGTIME), new.NO WHERE NOT EXISTS (SELECT 1 FROM "
     "LOG_COUNT WHERE REGTIME=DATE(new.REGTIME));UPDATE LOG_COUNT SET COUNT = COUNT+1 WHERE "
     "DATE(new.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL = LOG_TOTAL+1, LAST_LOG_NO = new.NO "
     "WHERE NO=1;UPDATE LOG_COUNT SET LAST_NO = new.NO WHERE DATE(new.REGTIME)=REGTIME;END;",
     "sql:can't create insert trigger:"},
    {"CREATE TRIGGER LOG_DELETE_TRIGGER BEFORE DELETE ON USER_LOG FOR EACH ROW BEGIN UPDATE "
     "LOG_COUNT SET COUNT = COUNT-1 WHERE DATE(old.REGTIME)=REGTIME;UPDATE LOG_INFO_3 SET LOG_TOTAL "
     "= LOG_TOTAL-1 WHERE NO=1;END;",
     "sql:can't create delete trigger:"},
    {"CREATE TABLE LOG_INFO_3 (NO \t\tINTEGER PRIMARY KEY AUTOINCREMENT,LOG_TOTAL\t\t\tINTEGER "
     "DEFAULT 0,LAST_LOG_NO\t\tINTEGER DEFAULT 0,NEW_LOG_NO_S\t\tINTEGER DEFAULT 0,APPNEW_LOG_NO_S\t"
     "INTEGER DEFAULT 0,IMAGE_LOG_NO_S\t\tINTEGER DEFAULT 0);",
     "sql:can't create info table:"},
    {"INSERT OR IGNORE INTO LOG_INFO_3 (NO) VALUES (1);", "sql:can't insert info data:"},
};

void closeExport(void) {
    if (g_dbSql_USB) {
        sqlite3_close_v2(g_dbSql_USB);
        g_dbSql_USB = nullptr;
    }
}

} // namespace

int sql_select_date_log_no(int yy, int mm, int dd, uint32_t *first, uint32_t *last) {
    LogLock lk;
    if (!g_dbSql)
        return SQLITE_MISUSE;
    std::string day = fmt("20%02d-%02d-%02d", yy % 100, mm, dd);
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(g_dbSql, "SELECT BEGIN_NO,LAST_NO FROM LOG_COUNT WHERE REGTIME = ?;", -1, &st,
                                nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_text(st, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    int64_t begin = 0, lastNo = 0;
    bool found = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        begin = sqlite3_column_int64(st, 0);
        lastNo = sqlite3_column_int64(st, 1);
        found = true;
    }
    sqlite3_finalize(st);
    if (first) {
        if (found && begin != 0) {
            *first = (uint32_t)begin;
        } else {
            int64_t before = 0;
            if (sqlite3_prepare_v2(g_dbSql, "SELECT LAST_NO FROM LOG_COUNT WHERE REGTIME < ?;", -1, &st,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, day.c_str(), -1, SQLITE_TRANSIENT);
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    before = sqlite3_column_int64(st, 0);
                sqlite3_finalize(st);
            }
            *first = (uint32_t)(before + 1);
        }
    }
    if (last)
        *last = found && lastNo != 0 ? (uint32_t)lastNo : LOG_DAY_LAST_NONE;
    return rc;
}

int sql_select_detail_log(const char *query, GUI_LOGDATA *out, int maxRows) {
    LogLock lk;
    if (!query || !out)
        return -1;
    return runDetail(query, nullptr, out, maxRows);
}

int sql_select_user_log(const TimeB6 *from, const TimeB6 *to, int kind, int matching, uint32_t offset, int rows,
                        GUI_LOGDATA *out) {
    return sql_select_user_uid_log(from, to, nullptr, kind, matching, offset, rows, out);
}

int sql_select_user_uid_log(const TimeB6 *from, const TimeB6 *to, const char *uid, int kind, int matching,
                            uint32_t offset, int rows, GUI_LOGDATA *out) {
    LogLock lk;
    if (!g_dbSql)
        return -1;
    if (rows <= 0)
        return 0;
    std::string sql = "SELECT * FROM USER_LOG WHERE " + searchCondition(from, to, uid != nullptr, kind, matching) +
                      fmt(" ORDER BY NO DESC LIMIT %d OFFSET %u;", rows, offset);
    return runDetail(sql, uid, out, rows);
}

int sql_select_user_log_count(const TimeB6 *from, const TimeB6 *to, int kind, int matching) {
    return sql_select_user_uid_log_count(from, to, nullptr, kind, matching);
}

int sql_select_user_uid_log_count(const TimeB6 *from, const TimeB6 *to, const char *uid, int kind, int matching) {
    LogLock lk;
    if (!g_dbSql)
        return 0;
    std::string sql =
        "SELECT count(*) FROM USER_LOG WHERE " + searchCondition(from, to, uid != nullptr, kind, matching) + ";";
    printf("sql: %s\n", sql.c_str());
    return runCount(sql, uid);
}

int sql_select_meal_today_log(void) {
    if (g_tmSetEnv.dev_mode != 2)
        return 0;
    LogLock lk;
    int n = 0;
    for (int period = 1; period <= 4; period++) {
        n = runCount(mealCountSql(period, false), nullptr);
        g_tmSystem.meal_count[period - 1] = (int16_t)n;
    }
    return n;
}

int sql_select_meal_today_duplicate(const char *uid, int period) {
    if (!uid)
        return 0;
    LogLock lk;
    return runCount(mealCountSql(period, true), uid);
}

int log_convMode(int mode) {
    if (g_tmSetEnv.dev_mode != 0)
        return mode;
    switch (mode) {
    case 2: return 4;
    case 3: return 2;
    case 4: return 3;
    default: return mode;
    }
}

int sql_get_newlog(int n, uint8_t *out) {
    LogLock lk;
    if (!g_dbSql) {
        printf("[INFO]\t%4d:MAIN(0):SQL-error database(sql_get_newlog)\r\n %s\n", __LINE__, __func__);
        return -1;
    }
    if (n <= 0 || !out)
        return 0;
    sql_check_newlog_start_no();
    std::string sql = fmt("SELECT * FROM USER_LOG WHERE NO >= (SELECT NEW_LOG_NO_S FROM LOG_INFO_3 WHERE NO=1) "
                          "AND MANAGER=0 AND AUTH<%d LIMIT %d;",
                          16, n);
    printf("sql_select_newlog() sqlm: %s\n", sql.c_str());
    sqlite3_stmt *st = prepare(sql, nullptr);
    if (!st)
        return 0;
    int rows = 0;
    while (rows < n && sqlite3_step(st) == SQLITE_ROW) {
        uint8_t *r = out + (size_t)rows * NEWLOG_RECORD_SIZE;
        memset(r, 0, NEWLOG_RECORD_SIZE);
        int32_t no = sqlite3_column_int(st, C_NO);
        memcpy(r, &no, 4);
        TimeB6 t{};
        parseRegtime(sqlite3_column_text(st, C_REGTIME), &t);
        memcpy(r + 4, &t, 6);
        copyColumn((char *)r + 10, 16, st, C_UID);
        r[26] = (uint8_t)sqlite3_column_int(st, C_CARD_TYPE);
        r[28] = (uint8_t)log_convMode(sqlite3_column_int(st, C_MODE));
        r[29] = (uint8_t)sqlite3_column_int(st, C_MATCHING);
        r[30] = (uint8_t)sqlite3_column_int(st, C_MANAGER);
        r[31] = (uint8_t)sqlite3_column_int(st, C_AUTH);
        r[32] = (uint8_t)sqlite3_column_int(st, C_ATT);
        copyColumn((char *)r + 33, 32, st, C_THUMB);
        r[65] = (uint8_t)sqlite3_column_int(st, C_ATTCOUNT);
        rows++;
        usleep(10);
    }
    sqlite3_finalize(st);
    return rows;
}

int sql_move_log_f(const TimeB6 *from, const TimeB6 *to) {
    if (!from || !to)
        return -1;
    closeExport();
    char path[512];
    board_path(path, sizeof path, LOG_EXPORT_DB);
    unlink(path);
    if (!path[0] || sqlite3_open_v2(path, &g_dbSql_USB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
                         SQLITE_OK) {
        printf("sqlm:can't open db:%s\n", g_dbSql_USB ? sqlite3_errmsg(g_dbSql_USB) : "no path");
        closeExport();
        return -1;
    }
    sqlApplySettings(g_dbSql_USB, SQL_MAIN_SETTINGS);
    sleep(1);
    for (const auto &step : kExportSchema) {
        if (sqlite3_exec(g_dbSql_USB, step[0], nullptr, nullptr, nullptr) != SQLITE_OK) {
            printf("%s%s\n", step[1], sqlite3_errmsg(g_dbSql_USB));
            closeExport();
            return -1;
        }
    }

    LogLock lk;
    if (!g_dbSql) {
        closeExport();
        return -1;
    }
    std::string sql = fmt("SELECT * FROM USER_LOG WHERE NO >= %u AND REGTIME >= '", 0u) + regtime(*from) +
                      "' AND REGTIME <= '" + regtime(*to) + "' ORDER BY REGTIME ASC ;";
    printf("sql: %s\n", sql.c_str());
    sqlite3_stmt *sel = prepare(sql, nullptr);
    sqlite3_stmt *ins = nullptr;
    if (!sel || sqlite3_prepare_v2(g_dbSql_USB,
                                   "INSERT OR IGNORE INTO USER_LOG (REGTIME, UID, CARD_TYPE, TYPE, MODE, "
                                   "MATCHING_TYPE, MANAGER, STATUS, AUTH, ATT, THUMB) VALUES (?,?,?,?,?,?,?,?,?,?,?);",
                                   -1, &ins, nullptr) != SQLITE_OK) {
        sqlite3_finalize(sel);
        closeExport();
        return -1;
    }
    sqlBegin(g_dbSql_USB);
    while (sqlite3_step(sel) == SQLITE_ROW) {
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
        sqlite3_bind_value(ins, 1, sqlite3_column_value(sel, C_REGTIME));
        sqlite3_bind_value(ins, 2, sqlite3_column_value(sel, C_UID));
        sqlite3_bind_value(ins, 3, sqlite3_column_value(sel, C_CARD_TYPE));
        sqlite3_bind_value(ins, 4, sqlite3_column_value(sel, C_TYPE));
        sqlite3_bind_value(ins, 5, sqlite3_column_value(sel, C_MODE));
        sqlite3_bind_value(ins, 6, sqlite3_column_value(sel, C_MATCHING));
        sqlite3_bind_value(ins, 7, sqlite3_column_value(sel, C_MANAGER));
        sqlite3_bind_value(ins, 8, sqlite3_column_value(sel, C_STATUS));
        sqlite3_bind_value(ins, 9, sqlite3_column_value(sel, C_AUTH));
        sqlite3_bind_value(ins, 10, sqlite3_column_value(sel, C_ATT));
        sqlite3_bind_value(ins, 11, sqlite3_column_value(sel, C_THUMB));
        if (sqlite3_step(ins) != SQLITE_DONE)
            printf("[INFO]\t%4d:MAIN(0):SQL insert error. %s\n", __LINE__, __func__);
        // Photos go along by their stored name, below /tmp/thumb.
        char thumb[33];
        copyColumn(thumb, 32, sel, C_THUMB);
        thumb[32] = 0;
        if ((sqlite3_column_int(sel, C_STATUS) & LOG_STATUS_PHOTO) && safePhotoName(thumb, sizeof thumb))
            copyPhoto(thumb);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlCommit(g_dbSql_USB);
    closeExport();
    return 0;
}

// ---- Maintenance of the log rows -------------------------------------------------------

namespace {

// One statement with the text parameters, on one connection; 0 or -1.
int runBound(sqlite3 *db, const std::string &sql, const std::vector<std::string> &texts) {
    if (!db)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        printf("sql:Execute fail(%s):%s\n", sql.c_str(), sqlite3_errmsg(db));
        return -1;
    }
    for (size_t i = 0; i < texts.size(); i++)
        sqlite3_bind_text(st, (int)i + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
    bool own = sqlite3_get_autocommit(db) && sqlBegin(db) == 0;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (own)
        sqlCommit(db);
    return rc == SQLITE_DONE ? 0 : -1;
}

// On main and backup; a failure sets the copy's fault bit.
int runBoundBoth(const std::string &sql, const std::vector<std::string> &texts) {
    if (!g_dbSql)
        return -1;
    if (runBound(g_dbSql, sql, texts) != 0)
        g_tmSystem.db_errors.fetch_or(DBERR_LOG_MAIN);
    if (g_dbSql_B && runBound(g_dbSql_B, sql, texts) != 0)
        g_tmSystem.db_errors.fetch_or(DBERR_LOG_BACKUP);
    return 0;
}

int countBound(const std::string &sql, const std::vector<std::string> &texts) {
    if (!g_dbSql)
        return 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return 0;
    for (size_t i = 0; i < texts.size(); i++)
        sqlite3_bind_text(st, (int)i + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

} // namespace

int sql_update_log_time(const TimeB6 *t, int manager) {
    if (!t)
        return -1;
    LogLock lk;
    if (runBoundBoth(fmt("UPDATE USER_LOG SET MANAGER = %d  WHERE REGTIME = ?;", manager), {regtime(*t)}) != 0)
        return -1;
    sql_select_newlog_count();
    return 0;
}

int sql_update_log_time_se(const TimeB6 *from, const TimeB6 *to, int manager) {
    if (!from || !to)
        return -1;
    LogLock lk;
    if (runBoundBoth(fmt("UPDATE USER_LOG SET MANAGER = %d WHERE REGTIME >= ? AND REGTIME <= ?;", manager),
                     {regtime(*from), regtime(*to)}) != 0)
        return -1;
    sql_select_newlog_count();
    return 0;
}

int sql_new_log_time_se_count(const TimeB6 *from, const TimeB6 *to, int manager) {
    if (!from || !to)
        return 0;
    LogLock lk;
    return countBound(fmt("SELECT count(*) FROM USER_LOG WHERE REGTIME >= ? AND REGTIME <= ? AND MANAGER = %d;",
                          manager),
                      {regtime(*from), regtime(*to)});
}

int sql_update_log_status_image(int flag) {
    LogLock lk;
    const char *sql = flag ? "UPDATE USER_LOG SET STATUS = STATUS+2 WHERE STATUS < 2;"
                           : "UPDATE USER_LOG SET STATUS = STATUS-2 WHERE STATUS >= 2;";
    if (runBoundBoth(sql, {}) != 0)
        return -1;
    sql_logInfo_update(g_dbSql, 0x08);
    sql_logInfo_update(g_dbSql_B, 0x08);
    printf("-------sql_update_log_status_image :done %d\n", flag);
    return 0;
}

int sql_update_log_status_se(const TimeB6 *from, const TimeB6 *to, const char *uid) {
    if (!from || !to)
        return -1;
    LogLock lk;
    std::vector<std::string> texts = {regtime(*from), regtime(*to)};
    std::string sql = "UPDATE USER_LOG SET STATUS = STATUS+1 WHERE REGTIME >= ? AND REGTIME <= ?";
    if (uid) {
        sql += " AND UID = ?";
        texts.emplace_back(uid, strnlen(uid, 16));
    }
    sql += " AND (STATUS = 0 OR STATUS = 2);";
    if (runBoundBoth(sql, texts) != 0)
        return -1;
    g_tmSystem.unsent_logs = (uint32_t)countBound("SELECT count(*) FROM USER_LOG WHERE STATUS = 0 OR STATUS = 2;", {});
    return 0;
}

int sql_delete_log_index(uint32_t firstNo, uint32_t lastNo) {
    LogLock lk;
    return runBoundBoth(fmt("DELETE FROM USER_LOG WHERE NO >= %u AND NO <= %u;", firstNo, lastNo), {});
}

int sql_delete_log_time(const TimeB6 *from, const TimeB6 *to) {
    if (!from || !to)
        return -1;
    LogLock lk;
    return runBoundBoth("DELETE FROM USER_LOG WHERE REGTIME >= ? AND REGTIME <= ?;", {regtime(*from), regtime(*to)});
}

int sql_delete_log_time_usb(const TimeB6 *from, const TimeB6 *to) {
    if (!from || !to)
        return -1;
    sqlite3 *db = g_dbSql_USB;
    bool own = false;
    if (!db) {
        char path[512];
        board_path(path, sizeof path, LOG_EXPORT_DB);
        if (!path[0] || sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return -1;
        }
        sqlApplySettings(db, SQL_MAIN_SETTINGS);
        own = true;
    }
    int rc = runBound(db, "DELETE FROM USER_LOG WHERE REGTIME >= ? OR REGTIME <= ?;", {regtime(*to), regtime(*from)});
    if (rc != 0)
        printf("MAIN(0):SQL delete (time) error.\r");
    if (own)
        sqlite3_close_v2(db);
    return rc;
}

int sql_move_log_thumb(const TimeB6 *from, const TimeB6 *to) {
    if (!from || !to)
        return -1;
    LogLock lk;
    if (!g_dbSql)
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(g_dbSql,
                           "SELECT * FROM USER_LOG WHERE REGTIME >= ? AND REGTIME <= ? AND STATUS >= 2 ORDER BY NO;",
                           -1, &st, nullptr) != SQLITE_OK)
        return -1;
    std::string a = regtime(*from), b = regtime(*to);
    sqlite3_bind_text(st, 1, a.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, b.c_str(), -1, SQLITE_TRANSIENT);
    int copied = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        char thumb[33];
        copyColumn(thumb, 32, st, C_THUMB);
        thumb[32] = 0;
        TimeB6 t{};
        if (!safePhotoName(thumb, sizeof thumb) || parseRegtime(sqlite3_column_text(st, C_REGTIME), &t) != 0)
            continue;
        std::string folder = fmt("%s/20%02d%02d%02d/%02d", LOG_EXPORT_THUMB, t.year % 100, t.month, t.day, t.hour);
        mkdirs(folder.c_str(), 0755);
        std::string dst = folder + fmt("/%02d%02d.jpg", t.minute, t.second);
        if (copyFileZ((std::string(THUMB_DIR) + "/" + thumb).c_str(), dst.c_str()) == 0)
            copied++;
    }
    sqlite3_finalize(st);
    return copied;
}

int sql_new_log_count(void) {
    LogLock lk;
    return countBound("SELECT count(*) FROM USER_LOG WHERE NO > (SELECT NEW_LOG_NO_S FROM LOG_INFO_3 WHERE NO=1) "
                      "AND MANAGER = 1;",
                      {});
}

int sql_select_last_log_no(void) {
    LogLock lk;
    return countBound("SELECT LAST_LOG_NO FROM LOG_INFO_3 WHERE NO=1;", {});
}

int sql_select_newlog_start_no(void) {
    LogLock lk;
    return countBound("SELECT NEW_LOG_NO_S FROM LOG_INFO_3 WHERE NO=1;", {});
}

int sql_Begin(void) {
    LogLock lk;
    return g_dbSql ? sqlBegin(g_dbSql) : -1;
}

int sql_Commit(void) {
    LogLock lk;
    return g_dbSql ? sqlCommit(g_dbSql) : -1;
}

int sql_BeginUsb(void) { return g_dbSql_USB ? sqlBegin(g_dbSql_USB) : -1; }
int sql_CommitUsb(void) { return g_dbSql_USB ? sqlCommit(g_dbSql_USB) : -1; }

int sql_select_meal_log_count(void) { return 0; }
