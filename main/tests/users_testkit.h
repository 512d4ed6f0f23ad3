// Shared by the tests of the user table and the user and event-log databases:
// the globals that main.cpp owns in the program, and small SQLite helpers that
// look at the files without the code under test.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "system.h"
#include "testsupport.h"

Shared<int> g_running{1};
TmSystem g_tmSystem;
WdTimer g_wdTimer;

namespace kit {

// Runs SQL on a file of its own connection; false on any error.
inline bool exec(const std::string &file, const std::string &sql) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << err << " in " << sql.substr(0, 200);
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Rows of a query, each row its columns joined by "|" (NULL as "NULL").
inline std::vector<std::string> rows(const std::string &file, const std::string &sql) {
    std::vector<std::string> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<open failed>"};
    }
    // The program may be writing: wait for its lock as its own connections do.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out.push_back(std::string("<error> ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string r;
        for (int i = 0; i < sqlite3_column_count(st); i++) {
            if (i)
                r += "|";
            const unsigned char *t = sqlite3_column_text(st, i);
            r += t ? std::string((const char *)t, (size_t)sqlite3_column_bytes(st, i)) : "NULL";
        }
        out.push_back(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

inline std::string one(const std::string &file, const std::string &sql) {
    auto r = rows(file, sql);
    return r.empty() ? "<none>" : r[0];
}

inline long fileSize(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

inline bool mkdirs(const std::string &path) {
    std::string cur;
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            cur = path.substr(0, i);
            mkdir(cur.c_str(), 0755);
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace kit
