// User database of term_main: DB_userT.bin, main and backup copies, with the
// change journal USER_T_LOG. The REST server reads the backup file directly.
#pragma once
#include <stdint.h>

#include "term/records.h"

struct sqlite3;

#define USER_DB_MAIN_DIR "/mnt/data/db_user1"
#define USER_DB_BACKUP_DIR "/mnt/data/db_user2"
#define USER_DB_DATED_DIR "/mnt/data/db_backup"
#define USER_DB_MAIN "/mnt/data/db_user1/DB_userT.bin"
#define USER_DB_BACKUP "/mnt/data/db_user2/DB_userT.bin"
#define USER_DB_DATED "/mnt/data/db_backup/DB_userT.bin"

extern sqlite3 *g_dbSql_T;   // main, null while closed
extern sqlite3 *g_dbSql_TB;  // backup, null while closed

// The connection lock, for statements on g_dbSql_T / g_dbSql_TB made by other
// modules (recursive; never take it while holding the user-table lock).
void userDbLock(void);
void userDbUnlock(void);
// 1 while the main copy is open.
int sql_user_isOpen(void);

// Opens the user database, loads the users into memory, imports legacy files
// (the table side lives in usertable.cpp).
int initialUserDatabase(void);
void closeUserDatabase(void);
// "SUB" checks: recovery after a failed write, deferred erase of one deleted user.
void userDatabaseRecovery(void);
void userDatabaseEraseDeleted(void);

int sql_init_user(void);
int sqlOpen_user(void);
int sqlOpen_userDB(const char *boardPath);
int sqlOpen_user_backup(void);
int sql_Close_user(void);
// Closes the backup and deletes its file (rebuilt from the main at the next load).
int sql_drop_user_backup(void);
// Insert (NO 0) or update (NO set) of one user on the main, and on the backup
// when `backup` is set. 0; -1 when the main is not open.
int sql_insert_user(DbUserRec *rec, int backup);
int sql_insert_row_user(sqlite3 *db, const char *sql, const void *blob, int length);
int sql_delete_mark_user_DB(const DbUserMin *user);
int sql_delete_mark_user_DB_continues(const int32_t *nos, int count);
int sql_update_user_mark(int no, int mark);
int sql_insert_user_log(int no, int mark, const TimeB6 *when);
int sql_insert_delete_log_continues(const int32_t *nos, int count, const TimeB6 *when);
void reset_user_log_database(void);
int sql_erase_user_form_user_log(void);
int sql_reset_user(void);
int sql_select_user_last_regtime(void);
// Queries given by the program (no outside text). max: capacity of `out`.
int sql_select_get_user_data(const char *query, DbUserRec *out);
int sql_select_get_users_data(const char *query, DbUserRec *out, int max);
int get_simple_users_data(const char *query, DbUserRec *out, int max);
int get_count_NewUserDB(int n, DbUserRec *out);
// The user with this UID (bound as a parameter); its NO, or -1.
int get_UID_UserDB(const char *uid, DbUserRec *out);
int get_count_UserDB_Temp(const char *boardFolder, int *admins, int *cardUsers);
int insertColumn(sqlite3 *db, const char *table, const char *columnDef);
int ColumnExists(sqlite3 *db, const char *table, const char *column);
void userDatabase_error_check(void);

int sql_select_user_data_with_count(int n, DbUserRec *out);
int get_NO_UserDB_Name(int no, char out[16]);
int get_NOs_mgrNewUser(int afterNo, int32_t *out, int n);
int get_userDB_with_NO(int no, DbUserRec *out);
int get_countMgrNewUser(void);

// Journal and REGTIME text of a time.
void userdb_formatB8(char out[24], const TimeB8 *t);
