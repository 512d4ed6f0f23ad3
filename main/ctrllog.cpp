// Control-log and time-log database: one short-lived connection per record.
#include "ctrllog.h"

#include <errno.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

#include "term/board.h"
#include "term/envdefaults.h"
#include "term/tmtime.h"

namespace {

// The same busy time-out as the other databases of term_main.
constexpr int kBusyTimeoutMs = 500;

// Records from different threads of term_main take turns, so no row is lost
// to a locked file; the busy time-out covers other processes.
std::mutex g_ctrlMutex;

const char *const kCreateCtrl =
    "CREATE TABLE T_CTRL_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
    "UID \t\t\tCHAR(14),ACTION\t\t\tINTEGER,ETC\t\t\tCHAR(32) );";
const char *const kCreateTime =
    "CREATE TABLE T_TIME_LOG (NO\t\t\tINTEGER PRIMARY KEY AUTOINCREMENT,REGTIME\t\tCHAR(20) NOT NULL,"
    "UID \t\t\tCHAR(14),ACTION\t\t\tINTEGER,ETC\t\t\tCHAR(32) );";

struct Table {
    const char *name;
    int maxRows;
    int keepRows;
    bool countLine;
};
const Table kCtrl = {"T_CTRL_LOG", CTRLLOG_MAX_ROWS, CTRLLOG_KEEP_ROWS, true};
const Table kTime = {"T_TIME_LOG", TIMELOG_MAX_ROWS, TIMELOG_KEEP_ROWS, false};

int openDb(sqlite3 **db) {
    std::string path = board_pathS(CTRLLOG_FILE);
    int rc = sqlite3_open(path.c_str(), db);
    if (rc != SQLITE_OK) {
        printf("[INFO]\t%4d:sql: cannot open %s: %s %s\n", __LINE__, CTRLLOG_FILE,
               *db ? sqlite3_errmsg(*db) : sqlite3_errstr(rc), __func__);
        sqlite3_close(*db);
        *db = nullptr;
        return rc;
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    return SQLITE_OK;
}

void execPrinted(sqlite3 *db, const char *sql) {
    printf("sql: %s\n", sql);
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        printf("sql: %s\n", err ? err : "error");
    }
    sqlite3_free(err);
}

int countRows(sqlite3 *db, const Table &t) {
    char sql[96];
    snprintf(sql, sizeof sql, "SELECT count(*) FROM %s;", t.name);
    sqlite3_stmt *st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

int insertRow(const Table &t, const char *uid, int action, const char *text) {
    std::lock_guard<std::mutex> lock(g_ctrlMutex);
    sqlite3 *db = nullptr;
    if (openDb(&db) != SQLITE_OK)
        return -1;

    TimeB8 now;
    GetlocaltimeB8Z(&now);
    char regtime[32];
    snprintf(regtime, sizeof regtime, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
             now.minute, now.second);

    int n = countRows(db, t);
    if (t.countLine)
        printf("-------------sql_insert_t_ctrl_log------ %d\n", n);
    if (n > t.maxRows) {
        char sql[160];
        snprintf(sql, sizeof sql, "DELETE FROM %s WHERE NO IN ( SELECT NO FROM %s LIMIT %d);", t.name, t.name,
                 n - t.keepRows);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "vacuum;", nullptr, nullptr, nullptr);
    }

    char sql[160];
    snprintf(sql, sizeof sql, "INSERT OR IGNORE INTO %s (REGTIME, UID, ACTION, ETC) VALUES (?, ?, ?, ?);", t.name);
    printf("sql: %s\n", sql);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        static const char kNoUid[] = "0000000000000000";
        const char *u = uid ? uid : kNoUid;
        sqlite3_bind_text(st, 1, regtime, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, u, (int)strnlen(u, 16), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, action);
        sqlite3_bind_text(st, 4, text ? text : "", -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            printf("sql: %s\n", sqlite3_errmsg(db));
    } else {
        printf("sql: %s\n", sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}

} // namespace

int sql_ctrl_log_init(void) {
    std::lock_guard<std::mutex> lock(g_ctrlMutex);
    std::string folder = board_pathS(CTRLLOG_FOLDER);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        printf("[INFO]\t%4d:%s cannot be made: %s %s\n", __LINE__, CTRLLOG_FOLDER, strerror(errno), __func__);
    sqlite3 *db = nullptr;
    int rc = openDb(&db);
    if (rc != SQLITE_OK)
        return rc;
    // Each table on its own: a file that has lost only the time table gets
    // it back instead of dropping every clock record.
    static const char *const tables[][2] = {
        {"SELECT name FROM sqlite_master WHERE name='T_CTRL_LOG';", kCreateCtrl},
        {"SELECT name FROM sqlite_master WHERE name='T_TIME_LOG';", kCreateTime},
    };
    for (const auto &t : tables) {
        bool present = false;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, t[0], -1, &st, nullptr) == SQLITE_OK)
            present = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!present)
            execPrinted(db, t[1]);
    }
    return sqlite3_close(db);
}

void sql_ctrl_log_close(void) {}

int sql_insert_t_ctrl_log(const char *uid, int action, const char *text) {
    return insertRow(kCtrl, uid, action, text);
}

int sql_insert_t_time_log(const char *uid, int action, const char *text) {
    return insertRow(kTime, uid, action, text);
}

int sql_ctrl_log_delete_all(const char *uid, int userClass, int net) {
    char text[48];
    snprintf(text, sizeof text, net ? "user delete all net:%d" : "user delete all:%d", userClass);
    return sql_insert_t_ctrl_log(uid, CTRL_USER_DELETE_ALL, text);
}

int sql_ctrl_log_gui_start(const uint8_t mac[6]) {
    static const uint8_t kNoMac[6] = {0, 0, 0, 0, 0, 0};
    const uint8_t *m = mac ? mac : kNoMac;
    char text[64];
    snprintf(text, sizeof text, "%s %02d.%02d.%02d,%02X%02X%02X%02X%02X%02X", ENV_SW_VERSION, 19, 5, 3, m[0], m[1],
             m[2], m[3], m[4], m[5]);
    return sql_insert_t_ctrl_log(nullptr, CTRL_GUI_START, text);
}
