// Twin database copies: quick check, rebuild of a failing copy from the sound
// one, and the exchange of rows one copy missed.
#include "dbutil.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "eventlog.h"

DbCopyState dbCopyState(const char *boardPath) {
    long size = sqlFileSize(boardPath);
    if (size <= 0)
        return DBCOPY_MISSING;
    char p[512];
    board_path(p, sizeof p, boardPath);
    sqlite3 *db = nullptr;
    DbCopyState state = DBCOPY_BAD;
    if (p[0] && sqlite3_open_v2(p, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, SQL_BUSY_TIMEOUT_MS);
        sqlite3_stmt *st = nullptr;
        // One row "ok" is a sound file; anything else (error rows, a refusal
        // to read the header) fails.
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char *t = sqlite3_column_text(st, 0);
            if (t && strcmp((const char *)t, "ok") == 0 && sqlite3_step(st) == SQLITE_DONE)
                state = DBCOPY_OK;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return state;
}

namespace {

// Columns that a table has in both copies (older files may lack some).
std::string commonColumns(sqlite3 *db, const char *table) {
    std::string q = std::string("SELECT m.name FROM pragma_table_info('") + table +
                    "', 'main') AS m JOIN pragma_table_info('" + table +
                    "', 'twin') AS t ON m.name = t.name ORDER BY m.cid;";
    std::string cols;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!cols.empty())
                cols += ",";
            cols += std::string("\"") + (const char *)sqlite3_column_text(st, 0) + "\"";
        }
    sqlite3_finalize(st);
    return cols;
}

int countIn(sqlite3 *db, const char *schema, const char *table) {
    std::string q = std::string("SELECT count(*) FROM ") + schema + "." + table + ";";
    return sqlQueryCount(db, q.c_str());
}

// Copies the rows of `from` whose NO `to` lacks, in NO order; rows copied or -1.
int copyMissing(sqlite3 *db, const char *table, const std::string &cols, const char *from, const char *to) {
    std::string sql = std::string("INSERT INTO ") + to + "." + table + " (" + cols + ") SELECT " + cols +
                      " FROM " + from + "." + table + " WHERE NO NOT IN (SELECT NO FROM " + to + "." + table +
                      ") ORDER BY NO;";
    if (sqlExecuteBig(db, sql.c_str()) != 0)
        return -1;
    return sqlite3_changes(db);
}

// Both copies sound but of different counts: the main takes the rows only the
// backup holds. True when the copies differed (the caller then copies the
// whole main, which now holds every row of both, over the backup, so rows
// that differ in content follow the main as well).
bool mergeIntoMain(const char *mainPath, const char *backupPath, const TwinTable *tables, size_t n,
                   void (*fixup)(sqlite3 *, const char *)) {
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(mainPath, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, SQL_BUSY_TIMEOUT_MS);
    sqlite3_stmt *st = nullptr;
    bool attached = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS twin;", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_bind_text(st, 1, backupPath, -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    bool differ = false, ok = attached && sqlBegin(db) == 0;
    bool began = ok;
    int taken = 0;
    for (size_t i = 0; ok && i < n; i++) {
        const char *t = tables[i].name;
        int a = countIn(db, "main", t), b = countIn(db, "twin", t);
        if (a < 0 || b < 0 || a == b)
            continue;
        differ = true;
        std::string cols = commonColumns(db, t);
        int m = cols.empty() ? -1 : copyMissing(db, t, cols, "twin", "main");
        if (m < 0) {
            ok = false;
            break;
        }
        printf("[INFO]\t%4d:sql: %s: %d rows in the main, %d in the backup; %d taken from the backup\n %s\n",
               __LINE__, t, a, b, m, __func__);
        taken += m;
    }
    if (ok && taken > 0 && fixup)
        fixup(db, "main");
    if (ok && began && sqlCommit(db) != 0)
        ok = false;
    if (!ok && began)
        sqlRollback(db);
    sqlite3_close(db);
    return ok && differ;
}

} // namespace

int dbHealTwins(const char *mainBoardPath, const char *backupBoardPath, const TwinTable *tables, size_t nTables,
                void (*fixup)(sqlite3 *, const char *)) {
    DbCopyState m = dbCopyState(mainBoardPath), b = dbCopyState(backupBoardPath);
    int done = 0;
    if (m == DBCOPY_BAD && b == DBCOPY_OK) {
        printf("[INFO]\t%4d:sql: %s fails its check: rebuilt from the backup\n %s\n", __LINE__, mainBoardPath,
               __func__);
        if (sqlCopyFile(backupBoardPath, mainBoardPath) == 0)
            done |= 1;
    } else if (b == DBCOPY_BAD && m == DBCOPY_OK) {
        printf("[INFO]\t%4d:sql: %s fails its check: rebuilt from the main\n %s\n", __LINE__, backupBoardPath,
               __func__);
        if (sqlCopyFile(mainBoardPath, backupBoardPath) == 0)
            done |= 2;
    } else if (m == DBCOPY_BAD && b == DBCOPY_BAD) {
        printf("[INFO]\t%4d:sql: both copies of %s fail their check\n %s\n", __LINE__, mainBoardPath, __func__);
    } else if (m == DBCOPY_OK && b == DBCOPY_OK) {
        char mp[512], bp[512];
        board_path(mp, sizeof mp, mainBoardPath);
        board_path(bp, sizeof bp, backupBoardPath);
        if (mp[0] && bp[0] && mergeIntoMain(mp, bp, tables, nTables, fixup) &&
            sqlCopyFile(mainBoardPath, backupBoardPath) == 0)
            done |= 4;
    }
    return done;
}
