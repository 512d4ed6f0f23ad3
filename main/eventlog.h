// Event-log database of term_main (main and backup copies), and the small
// statement runners that the user database and the control log share.
#pragma once
#include <stdint.h>

#include "term/records.h"

struct sqlite3;

// ---- Statement runners ---------------------------------------------------
// Each returns 0, or -1 when the connection is closed or the step fails.
int sqlBegin(sqlite3 *db);
int sqlCommit(sqlite3 *db);
int sqlRollback(sqlite3 *db);
int sqlVacuum(sqlite3 *db);
// One statement in its own transaction.
int sqlExecute(sqlite3 *db, const char *sql);
// One statement inside a transaction the caller holds.
int sqlExecuteBig(sqlite3 *db, const char *sql);
// 0 when the query yields a row, -1 otherwise.
int sqlIsTableExist(sqlite3 *db, const char *query);
// Integer in column 0 of the last row; 0 without rows; -1 when not an integer.
int sqlQueryCount(sqlite3 *db, const char *query);
// One statement with its single blob parameter.
int sql_insert_row_log(sqlite3 *db, const char *sql, const void *blob, int length);
// Applies the busy time-out and a settings text (several PRAGMAs).
void sqlApplySettings(sqlite3 *db, const char *pragmas);

#define SQL_MAIN_SETTINGS \
    "PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;PRAGMA count_changes=OFF;PRAGMA temp_store=memory;"
#define SQL_BACKUP_SETTINGS "PRAGMA synchronous=OFF;PRAGMA count_changes=OFF;PRAGMA temp_store=memory;"
#define SQL_BUSY_TIMEOUT_MS 500

// Copies a board file byte for byte (temporary file, then rename); 0 or -1.
int sqlCopyFile(const char *fromBoardPath, const char *toBoardPath);
// Size of a board file; -1 when missing.
long sqlFileSize(const char *boardPath);

// ---- Event log ------------------------------------------------------------
#define LOG_DB_MAIN "/mnt/data/db_log1/DB_userlog.bin"
#define LOG_DB_BACKUP "/mnt/data/db_log2/DB_userlog.bin"
#define THUMB_DIR "/mnt/data/thumb"

extern sqlite3 *g_dbSql;    // main, null while closed
extern sqlite3 *g_dbSql_B;  // backup, null while closed

// The connection lock, for queries on g_dbSql made by other modules.
void eventLogLock(void);
void eventLogUnlock(void);

int sql_init_log(void);
void sql_close_log(void);
int sql_Open_logDB(const char *boardPath);
int sqlOpen_log(void);
int sqlOpen_log_backup(void);
int sql_Close_log(void);
int sql_Check_logDB(const char *boardPath);
int sql_insert_log(const UserLogRow *row);
int sql_reset_log(void);
void sql_logInfo_update(sqlite3 *db, int bits);
int sql_select_newlog_count(void);
int sql_update_unsent_log_start_no(int no);
int sql_calc_newlog_start_no(void);
int sql_check_newlog_start_no(void);
int sql_update_log_index(uint32_t firstNo, uint32_t lastNo, int manager);
int sql_delete_top_log(int n);
int sql_delete_top_log_image(int n);
void sql_logDatabase_error_check(void);

// Deletes one photo under the thumbnail folder when `name` is a safe relative
// name (never by a shell); an empty or unsafe name deletes nothing. 0 deleted.
int eventLogDeletePhoto(const char *name, size_t size);

// "SUB" checks: recovery after a failed write, photo trim above 30,000 photo rows.
void eventLogRecovery(void);
void eventLogTrimPhotos(void);
