// Small helpers shared by the databases of term_main.
#pragma once
#include <sqlite3.h>
#include <stdint.h>
#include <sys/stat.h>

#include "system.h"
#include "term/board.h"

// Closes a connection and leaves its handle null.
static inline void closeDb(sqlite3 **db) {
    if (*db) {
        sqlite3_close_v2(*db);
        *db = nullptr;
    }
}

// Records a database fault bit in g_tmSystem.db_errors.
static inline void setErr(uint8_t bit) { g_tmSystem.db_errors.fetch_or(bit); }

static inline void mkdirBoard(const char *boardPath) {
    char p[512];
    mkdir(board_path(p, sizeof p, boardPath), 0755);
}

// ---- Twin copies that heal each other ---------------------------------------

// A table whose rows are matched by NO between the two copies of a database.
struct TwinTable {
    const char *name;
};

// Health of one copy: missing (absent or empty), failing PRAGMA quick_check
// (or not a database at all), or sound.
enum DbCopyState { DBCOPY_MISSING = 0, DBCOPY_BAD = 1, DBCOPY_OK = 2 };
DbCopyState dbCopyState(const char *boardPath);

// Checks both copies and heals the one that fails from the one that passes
// (a sound copy is never overwritten by a failing one); when both pass and a
// table's row counts differ, the main takes the rows (by NO) that only the
// backup holds and the backup is then copied from the main, so both hold
// every row. `fixup(db, "main")` brings the main's bookkeeping up to date
// after it received rows. Returns the bits 1 (main rebuilt), 2 (backup
// rebuilt), 4 (rows merged).
int dbHealTwins(const char *mainBoardPath, const char *backupBoardPath, const TwinTable *tables, size_t nTables,
                void (*fixup)(sqlite3 *db, const char *schema));
