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
