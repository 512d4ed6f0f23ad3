// Queries on the event log: log pages and counts for the log screens, meal
// counts of the current meal day, the unsent rows for the management server
// and the copy of a date range into /tmp/DB_userlog.bin for a USB export.
// All run on the main connection of the event log.
#pragma once
#include <stdint.h>

#include "term/records.h"

struct sqlite3;

#define LOG_EXPORT_DB "/tmp/DB_userlog.bin"
#define LOG_EXPORT_THUMB "/tmp/thumb"
#define LOG_DAY_LAST_NONE 2147483647u
#define NEWLOG_RECORD_SIZE 68

extern sqlite3 *g_dbSql_USB;  // export connection, null while closed

// Row numbers [first, last] of one day from LOG_COUNT; first or last may be
// null. A day without rows: first = one past the last earlier row (1 when
// none), last = 2,147,483,647. The last SQLite result.
int sql_select_date_log_no(int yy, int mm, int dd, uint32_t *first, uint32_t *last);
// Runs a query without parameters and converts up to maxRows rows into
// consecutive GUI_LOGDATA. The number of rows; -1 when the main is closed.
int sql_select_detail_log(const char *query, GUI_LOGDATA *out, int maxRows);

// One page of the log search, newest first: kind 0 all, 1-4 MODE, 5 refused,
// 6 granted; matching 0 all, 1 MATCHING_TYPE 1, 2+ from the value up to 6.
// Rows written; -1 when the main is closed.
int sql_select_user_log(const TimeB6 *from, const TimeB6 *to, int kind, int matching, uint32_t offset,
                        int rows, GUI_LOGDATA *out);
int sql_select_user_uid_log(const TimeB6 *from, const TimeB6 *to, const char *uid, int kind, int matching,
                            uint32_t offset, int rows, GUI_LOGDATA *out);
int sql_select_user_log_count(const TimeB6 *from, const TimeB6 *to, int kind, int matching);
int sql_select_user_uid_log_count(const TimeB6 *from, const TimeB6 *to, const char *uid, int kind, int matching);

// Meal day: the calendar day, or, when the last meal ends after midnight,
// from the end of the last meal yesterday (before that end) or today.
// Cafeteria mode only: the four meal_count values from the granted rows of the
// meal day; the last count.
int sql_select_meal_today_log(void);
// Granted rows of this user (up to 16 characters) and period in the meal day.
int sql_select_meal_today_duplicate(const char *uid, int period);

// Up to n unsent rows (68 bytes each) into out. Rows read; -1 when closed.
int sql_get_newlog(int n, uint8_t *out);
// Copies the rows of [from, to] into a fresh /tmp/DB_userlog.bin and their
// photos into /tmp/thumb. 0; -1 on failure.
int sql_move_log_f(const TimeB6 *from, const TimeB6 *to);

// MODE as reported to the server: in attendance mode 2 -> 4, 3 -> 2, 4 -> 3.
int log_convMode(int mode);

// ---- Maintenance of the log rows (kept for the server and USB paths) -------------
// MANAGER of the rows of one REGTIME / of a REGTIME range, on both copies;
// unsent_logs recounted. 0; -1 when the main is closed.
int sql_update_log_time(const TimeB6 *t, int manager);
int sql_update_log_time_se(const TimeB6 *from, const TimeB6 *to, int manager);
// Rows of a REGTIME range with this MANAGER.
int sql_new_log_time_se_count(const TimeB6 *from, const TimeB6 *to, int manager);
// flag 1: photo rows marked sent (STATUS + 2), flag 0: back (STATUS - 2).
int sql_update_log_status_image(int flag);
// STATUS + 1 for the rows of the range (of one user when uid is not null)
// whose STATUS is 0 or 2; unsent_logs = rows with STATUS 0 or 2.
int sql_update_log_status_se(const TimeB6 *from, const TimeB6 *to, const char *uid);
int sql_delete_log_index(uint32_t firstNo, uint32_t lastNo);
int sql_delete_log_time(const TimeB6 *from, const TimeB6 *to);
// In the export copy: rows at or after `to` or at or before `from` go.
int sql_delete_log_time_usb(const TimeB6 *from, const TimeB6 *to);
// Photos of a REGTIME range to /tmp/thumb/YYYYMMDD/hh/mmss.jpg. Files copied.
int sql_move_log_thumb(const TimeB6 *from, const TimeB6 *to);
// Rows after NEW_LOG_NO_S with MANAGER 1.
int sql_new_log_count(void);
// LAST_LOG_NO / NEW_LOG_NO_S of LOG_INFO_3; 0 when absent.
int sql_select_last_log_no(void);
int sql_select_newlog_start_no(void);
// Transaction statements on the main or the export connection, when open.
int sql_Begin(void);
int sql_Commit(void);
int sql_BeginUsb(void);
int sql_CommitUsb(void);
int sql_select_meal_log_count(void);
