// USB export and import.
#include "usbxfer.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <vector>

#include "ctrllog.h"
#include "eventlog.h"
#include "guilink.h"
#include "logquery.h"
#include "menu.h"
#include "registration.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/codes.h"
#include "term/crypto.h"
#include "term/tmtime.h"
#include "usbarchive.h"
#include "usbstick.h"
#include "usbswap.h"
#include "userdb.h"
#include "usertable.h"

namespace {

enum { KIND_LOG = 1, KIND_USER = 2, KIND_ENV = 3, KIND_ALL = 4, KIND_LOG_DATE = 9 };
enum { R_DONE = 0, R_NONE = 1, R_COPY = 2, R_IMPORT_COPY = 5, R_MISSING = 6, R_PULLED = 7, R_STARTED = 10 };
enum { PULLED = -2 };

const char *const kDirType[] = {"txt", "log", "usr", "env", "all", "ima", "f_w", "key"};
const char *const F_THUMB = "userThumb.bin";
const char *const F_LOG = "DB_userlog.bin";
const char *const F_USER = "DB_userT.bin";
const char *const F_ENV = "db_setenv.dat";
const char *const F_TEMPLATE = "userTemplate.bin";
const char *const F_CTRL = "DB_ctrllog.bin";
const char *const F_LOGDATA = "logData.bin";
#define STAGE_DIR "/mnt/data/.usbstage"
#define MAX_USERS 10000
#define MAX_LOG_ROWS 3000000ULL
// Largest files the terminal can hold, with a margin over the measured row
// sizes (about 90 bytes an event row, 480 a user).
#define MAX_LOG_FILE (MAX_LOG_ROWS * 128)
#define MAX_USER_FILE (MAX_USERS * 1024ULL)
#define USB_GET_ALL_TEXT "usb : get all"

std::string real(const char *boardPath) { return board_pathS(boardPath); }
bool exists(const std::string &p) { return access(p.c_str(), F_OK) == 0; }

std::string readAll(const std::string &path, size_t limit) {
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while (out.size() <= limit && (n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

void answer(int cmd, uint8_t kind, uint8_t result) {
    printf("[INFO]\t%4d:MAIN(0):USB %d kind %d result %d %s\n", __LINE__, cmd, kind, result, __func__);
    SendMsgToGUI(cmd, kind, result, 0, nullptr);
}

void progress(uint8_t p1, uint8_t p2) { SendMsgToGUI(MQ_MGUI_USB_PROGRESS, p1, p2, 0, nullptr); }

// A fresh staging folder on the data partition (renames into place stay on
// one file system).
std::string freshStage() {
    std::string s = real(STAGE_DIR);
    usb_removeTree(s);
    mkdir(s.c_str(), 0700);
    return s;
}

// Consistent copy of a database file: SQLite's online backup under a read
// lock, so no writer is held up for the paced copy that follows.
int snapshotDb(const std::string &src, const std::string &dst) {
    sqlite3 *from = nullptr, *to = nullptr;
    unlink(dst.c_str());
    int rc = -1;
    if (sqlite3_open_v2(src.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open_v2(dst.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(from, 2000);
        if (sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main")) {
            int s;
            do {
                s = sqlite3_backup_step(b, -1);
                if (s == SQLITE_BUSY || s == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (s == SQLITE_OK || s == SQLITE_BUSY || s == SQLITE_LOCKED);
            rc = sqlite3_backup_finish(b) == SQLITE_OK && s == SQLITE_DONE ? 0 : -1;
        }
    }
    sqlite3_close(from);
    sqlite3_close(to);
    if (rc != 0)
        printf("[INFO]\t%4d:Err- snapshot of %s failed %s\n", __LINE__, src.c_str(), __func__);
    return rc;
}

int writeAll(int fd, const uint8_t *p, size_t n) {
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        p += w;
        n -= (size_t)w;
    }
    return 0;
}

void percent(int &value, int &sent) {
    SendMsgToGUI(MQ_MGUI_PERCENT, 1, (uint8_t)value, 0, nullptr);
    usb_sleepMs(1000);
    value += 10;
    sent++;
}

} // namespace

int usb_copyPaced(const std::string &from, const std::string &to, bool toStick, int step) {
    struct stat st;
    // Links are never followed, neither on the stick nor on the board.
    if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (!toStick && st.st_size == 0))
        return -1;
    if (!usb_present())
        return PULLED;
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0)
        return -1;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) {
        close(in);
        return -1;
    }
    const size_t chunk = toStick ? 1023 : 1024;
    const long chunks = (long)((st.st_size + (off_t)chunk - 1) / (off_t)chunk);
    int value = step * 10, sent = 0, rc = 0;
    uint8_t buf[1024];
    for (long i = 0; rc == 0; i++) {
        ssize_t n = read(in, buf, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0 || writeAll(out, buf, (size_t)n) != 0) {
            rc = -1;
            break;
        }
        if (!usb_present()) {
            rc = PULLED;
            break;
        }
        if (step > 0 && i >= chunks - 10 && value <= 100 && sent < 10)
            percent(value, sent);
    }
    while (rc == 0 && step > 0 && value <= 100 && sent < 10) {
        if (!usb_present())
            rc = PULLED;
        else
            percent(value, sent);
    }
    if (close(out) != 0 && rc == 0)
        rc = -1;
    close(in);
    return rc;
}

void usb_recoverAtStart(void) {
    usbSwap_recover();
    struct stat st;
    if (lstat(real(STAGE_DIR).c_str(), &st) == 0)
        usb_removeTree(real(STAGE_DIR));
}

// ---- 1960 ---------------------------------------------------------------------------

void menuUSB_info(uint8_t p1) {
    TmSystem &s = g_tmSystem;
    if (p1 == 1) {
        SendMsgToGUI(MQ_MGUI_USB_INFO, 2, usb_present() ? 1 : 0, 0, nullptr);
        return;
    }
    s.usbFolderFound = 0;
    if (s.usbMounted || exists(real(USB_MOUNT_DIR "/" USB_TOP_DIR)))
        umountUSB();
    s.usbMounted = 0;
    if (p1 != 0)
        return;
    SendMsgToGUI(MQ_MGUI_USB_INFO, 10, 0, 0, nullptr);
    for (int attempt = 0; attempt < 9; attempt++) {
        if (mountUSB() == 0) {
            usb_sleepMs(100);
            int entries = 0;
            if (DIR *d = opendir(real(USB_MOUNT_DIR).c_str())) {
                // errno tells a read error from the end of the folder.
                while (struct dirent *e = (errno = 0, readdir(d)))
                    if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                        entries++;
                if (errno != 0) {
                    printf("[INFO]\t%4d:Err- reading the stick: %s %s\n", __LINE__, strerror(errno), __func__);
                    entries = 0;
                }
                closedir(d);
            }
            s.usbFolderFound = entries > 0;
            SendMsgToGUI(MQ_MGUI_USB_INFO, 0, s.usbFolderFound, 0, nullptr);
            return;
        }
        SendMsgToGUI(MQ_MGUI_USB_INFO, 1, 0, 0, nullptr);
        usb_sleepMs(500);
    }
}

// ---- 1963 ---------------------------------------------------------------------------

namespace {

struct Export {
    uint8_t kind;
    std::string folder;  // real path of the new export folder
    std::string stage;   // real path of the staging folder
    int step(const char *file, const std::string &src, int pace) {
        return usb_copyPaced(src, folder + "/" + file, true, pace);
    }
    int database(const char *file, const char *boardPath, int pace) {
        std::string snap = stage + "/" + file;
        if (snapshotDb(real(boardPath), snap) != 0)
            return -1;
        int rc = step(file, snap, pace);
        unlink(snap.c_str());
        return rc;
    }
    int pack(const char *parentBoard, const char *member, const char *file) {
        // A terminal without thumbnails yet exports an empty folder.
        mkdir((real(parentBoard) + "/" + member).c_str(), 0755);
        g_tmSystem.update_percent = 6;
        int rc = usbArchivePack(real(parentBoard).c_str(), member, (folder + "/" + file).c_str(), 1);
        g_tmSystem.update_percent = 0;
        return usb_present() ? rc : PULLED;
    }
    int templates() {
        g_tmSystem.update_percent = 6;
        std::string script = real("/ktr1/excutetar"), data = real("/mnt/data/");
        printf("[INFO]\t%4d: USB_DIR_USER filepath  = %s  %s\n", __LINE__, folder.c_str(), __func__);
        const char *argv[] = {"sh", script.c_str(), data.c_str(), folder.c_str(), F_TEMPLATE, nullptr};
        int rc = usb_run(argv) == 0 ? 0 : -1;
        g_tmSystem.update_percent = 0;
        usb_sleepMs(100);
        return usb_present() ? rc : PULLED;
    }
    // The program logs as a plain tar, packed in batches (about 50 files, or
    // files/200 from 1,000 on) so the share packed can be reported as it grows.
    int programLogs() {
        progress(0, 0);
        std::string logs = real("/mnt/data/logData");
        std::vector<std::string> names;
        if (DIR *d = opendir(logs.c_str())) {
            while (struct dirent *e = (errno = 0, readdir(d)))
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                    names.push_back(std::string("./logData/") + e->d_name);
            int err = errno;
            closedir(d);
            if (err != 0) {
                printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, logs.c_str(), strerror(err), __func__);
                return -1;
            }
        }
        if (names.empty())
            return 0;
        std::sort(names.begin(), names.end());
        progress(1, 0);
        const std::string out = folder + "/" + F_LOGDATA, parent = real("/mnt/data");
        const size_t batch = names.size() >= 1000 ? names.size() / 200 : 50;
        int rc = 0, shown = 0;
        for (size_t done = 0; rc == 0 && done < names.size();) {
            size_t end = std::min(names.size(), done + batch);
            std::vector<const char *> argv = {"tar", done ? "-rf" : "-cf", out.c_str(), "-C", parent.c_str(), "--"};
            for (size_t i = done; i < end; i++)
                argv.push_back(names[i].c_str());
            argv.push_back(nullptr);
            rc = usb_run(argv.data()) == 0 ? 0 : -1;
            done = end;
            int share = (int)std::min<size_t>(100, 100 * done / names.size());
            if (share != shown)
                progress(1, (uint8_t)(shown = share));
            if (!usb_present())
                return PULLED;
        }
        progress(2, 0);
        return rc;
    }
};

// The control-log text of a failed transfer by kind (logs for any other kind).
const char *failText(bool exporting, uint8_t kind) {
    static const char *const text[2][5] = {
        {CTRLTXT_USB_GET_LOG_FAIL, CTRLTXT_USB_GET_LOG_FAIL, CTRLTXT_USB_GET_USER_FAIL, CTRLTXT_USB_GET_ENV_FAIL,
         CTRLTXT_USB_GET_ALL_FAIL},
        {CTRLTXT_USB_SET_LOG_FAIL, CTRLTXT_USB_SET_LOG_FAIL, CTRLTXT_USB_SET_USER_FAIL, CTRLTXT_USB_SET_ENV_FAIL,
         CTRLTXT_USB_SET_ALL_FAIL},
    };
    return text[exporting][kind <= KIND_ALL ? kind : 0];
}

// The control-log text of an outcome for the kinds without texts of their
// own (0 and 5 to 8): "usb : set ima", "usb : get key fail".
std::string kindText(bool exporting, uint8_t kind, bool ok) {
    std::string type = kind < sizeof kDirType / sizeof kDirType[0] ? kDirType[kind] : "kind " + std::to_string(kind);
    return std::string(exporting ? "usb : set " : "usb : get ") + type + (ok ? "" : " fail");
}

std::string outcomeText(bool exporting, uint8_t kind, bool ok) {
    if ((kind >= KIND_LOG && kind <= KIND_ALL) || kind == KIND_LOG_DATE)
        return ok ? "" : failText(exporting, kind);
    return kindText(exporting, kind, ok);
}

void ctrlRow(bool exporting, uint8_t kind, bool ok) {
    std::string t = outcomeText(exporting, kind, ok);
    if (!t.empty())
        sql_insert_t_ctrl_log(nullptr, exporting ? CTRL_USB_SET : CTRL_USB_GET, t.c_str());
}

int exportKind(Export &x, uint8_t flag, const uint8_t *range) {
    int rc = 0;
    switch (x.kind) {
    case KIND_LOG:
        progress(0, 0);
        if ((rc = x.pack("/mnt/data", "thumb", F_THUMB)) != 0)
            return rc;
        if ((rc = x.database(F_LOG, LOG_DB_MAIN, 1)) != 0)
            return rc;
        if (flag != 0)
            sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, CTRLTXT_USB_SET_LOG);
        return 0;
    case KIND_USER:
        progress(0, 0);
        if ((rc = x.templates()) != 0)
            return rc;
        if ((rc = x.database(F_USER, USER_DB_MAIN, 1)) != 0)
            return rc;
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, CTRLTXT_USB_SET_USER);
        return 0;
    case KIND_ENV:
        if ((rc = x.step(F_ENV, real(ENV_FILE_DAT), 1)) != 0)
            return rc;
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, CTRLTXT_USB_SET_ENV);
        return 0;
    case KIND_ALL: {
        progress(0, 0);
        int (*const order[])(Export &) = {
            [](Export &e) { return e.database(F_USER, USER_DB_MAIN, 0); },
            [](Export &e) { return e.step(F_ENV, real(ENV_FILE_DAT), 0); },
            [](Export &e) { return e.templates(); },
            [](Export &e) { return e.pack("/mnt/data", "thumb", F_THUMB); },
            [](Export &e) { return e.database(F_CTRL, CTRLLOG_FILE, 0); },
            [](Export &e) { return e.programLogs(); },
            [](Export &e) { return e.database(F_LOG, LOG_DB_MAIN, 1); },
        };
        for (auto part : order) {
            if (!usb_present())
                return PULLED;
            if ((rc = part(x)) != 0)
                return rc;
        }
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, CTRLTXT_USB_SET_ALL);
        return 0;
    }
    case KIND_LOG_DATE: {
        TimeB6 from = {range[0], range[1], range[2], 0, 0, 0};
        TimeB6 to = {range[3], range[4], range[5], 23, 59, 59};
        std::string tmpThumb = real(LOG_EXPORT_THUMB), tmpDb = real(LOG_EXPORT_DB);
        usb_removeTree(tmpThumb);
        mkdir(tmpThumb.c_str(), 0755);
        progress(0, 0);
        g_tmSystem.update_percent = 6;
        rc = sql_move_log_f(&from, &to);
        if (rc == 0)
            rc = usbArchivePack(real("/tmp").c_str(), "thumb", (x.folder + "/" + F_THUMB).c_str(), 1);
        g_tmSystem.update_percent = 0;
        if (rc == 0)
            rc = x.step(F_LOG, tmpDb, 1);
        unlink(tmpDb.c_str());
        usb_removeTree(tmpThumb);
        mkdir(tmpThumb.c_str(), 0755);
        if (rc != 0)
            return rc;
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, CTRLTXT_USB_SET_LOG_DATE);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

void menuUSB_setData(uint8_t kind, uint8_t flag, uint16_t len, const uint8_t *payload) {
    const int cmd = MQ_MGUI_USB_SET_DATA;
    const uint8_t replyKind = kind == KIND_LOG_DATE ? (uint8_t)KIND_LOG : kind;
    if (kind == KIND_LOG_DATE)
        printf("[INFO]\t%4d:*****\tUSB_DIR_LOG_DATE %s\n", __LINE__, __func__);
    if (!usb_present() || usb_exportDir().empty()) {
        ctrlRow(true, kind, false);
        return answer(cmd, replyKind, R_NONE);
    }
    if (kind == KIND_LOG_DATE && (len != 6 || !payload)) {
        ctrlRow(true, kind, false);
        return answer(cmd, replyKind, R_COPY);
    }
    answer(cmd, replyKind, R_STARTED);
    const char *type = kind == KIND_LOG_DATE ? "log" : kind < sizeof kDirType / sizeof kDirType[0] ? kDirType[kind] : nullptr;
    if (!type) {
        ctrlRow(true, kind, true);
        usb_syncDrop();
        usb_sleepMs(1000);
        return answer(cmd, replyKind, R_DONE);
    }
    time_t now = board_time();
    struct tm t;
    localtime_r(&now, &t);
    char name[64];
    snprintf(name, sizeof name, "%s%02d%02d%02d_%02d%02d%02d", type, t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec);
    Export x;
    x.kind = kind;
    // A folder of that name already there is never written into: the next free name.
    const std::string top = usb_exportDir();
    int made = -1;
    for (int n = 0; n < 100 && made != 0; n++) {
        x.folder = top + "/" + name + (n ? "_" + std::to_string(n) : "");
        made = mkdir(x.folder.c_str(), 0755);
        if (made != 0 && errno != EEXIST)
            break;
    }
    if (made != 0) {
        printf("[INFO]\t%4d:Err- export folder %s not made %s\n", __LINE__, x.folder.c_str(), __func__);
        ctrlRow(true, kind, false);
        return answer(cmd, replyKind, R_NONE);
    }
    x.stage = freshStage();
    int rc = exportKind(x, flag, payload);
    usb_removeTree(x.stage);
    usb_syncDrop();
    usb_sleepMs(1000);
    if (rc != 0) {
        // Nothing half made stays on the stick.
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_SET, failText(true, kind));
        usb_removeTree(x.folder);
        return answer(cmd, replyKind, rc == PULLED ? R_PULLED : R_COPY);
    }
    if (kind > KIND_ALL && kind != KIND_LOG_DATE)
        ctrlRow(true, kind, true);
    answer(cmd, replyKind, R_DONE);
}

// ---- 1962 ---------------------------------------------------------------------------

namespace {

struct Import {
    uint8_t kind;
    std::string folder;  // real path on the stick
    std::string stage;
    bool haveThumb = false, haveTemplate = false;
    unsigned long long listed[2] = {0, 0};  // bytes the thumbnail and template archives unpack to

    std::string in(const char *f) const { return folder + "/" + f; }
    std::string staged(const char *f) const { return stage + "/" + f; }
    int fetch(const char *f, int pace) { return usb_copyPaced(in(f), staged(f), false, pace); }
    // An archive copied first, then unpacked below stage/unpacked.
    int archive(const char *f, const char *prefix, bool &have) {
        have = exists(in(f));
        if (!have)
            return 0;
        int rc = fetch(f, 0);
        if (rc != 0)
            return rc;
        // The copy may unpack to no more than the stick's file was checked for.
        unsigned long long bytes = 0, allowed = listed[strcmp(prefix, "thumb") == 0 ? 0 : 1];
        if (usbArchiveCheckSize(staged(f).c_str(), ARCHIVE_GZIP, prefix, 0, allowed, &bytes) != 0 || bytes > allowed) {
            printf("[INFO]\t%4d:Err- %s unpacks to %llu bytes, %llu checked %s\n", __LINE__, f, bytes, allowed,
                   __func__);
            unlink(staged(f).c_str());
            return -1;
        }
        g_tmSystem.update_percent = 6;
        rc = usbArchiveUnpack(staged(f).c_str(), ARCHIVE_GZIP, (stage + "/unpacked").c_str(), prefix, 0);
        g_tmSystem.update_percent = 0;
        unlink(staged(f).c_str());
        return usb_present() ? rc : PULLED;
    }
};

// Before anything is copied: every file the kind reads is a plain file (no
// link), no database is larger than the terminal can hold, and the copies
// and what the archives unpack to fit the data partition with its reserve.
// 0, or the result code of the refusal.
int checkBounds(Import &m) {
    struct Want {
        const char *file;
        int copies;     // staged copies made of it
        int archive;    // -1, or the slot of its listed size
        const char *prefix;
    };
    static const Want kWant[] = {{F_LOG, 2, -1, nullptr},       {F_THUMB, 1, 0, "thumb"},
                                 {F_USER, 2, -1, nullptr},      {F_TEMPLATE, 1, 1, "user"},
                                 {F_ENV, 2, -1, nullptr}};
    const bool logs = m.kind == KIND_LOG || m.kind == KIND_ALL, users = m.kind == KIND_USER || m.kind == KIND_ALL;
    const unsigned long long budget = usb_dataBudget();
    unsigned long long need = 0;
    for (const Want &w : kWant) {
        bool used = (w.file == F_LOG || w.file == F_THUMB) ? logs
                    : (w.file == F_USER || w.file == F_TEMPLATE) ? users
                                                                 : (m.kind == KIND_ENV || m.kind == KIND_ALL);
        struct stat st;
        if (!used || lstat(m.in(w.file).c_str(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode)) {
            printf("[INFO]\t%4d:Err- %s on the stick is not a plain file %s\n", __LINE__, w.file, __func__);
            return R_NONE;
        }
        unsigned long long size = (unsigned long long)st.st_size;
        if ((w.file == F_LOG && size > MAX_LOG_FILE) || (w.file == F_USER && size > MAX_USER_FILE)) {
            printf("[INFO]\t%4d:Err- %s of %llu bytes is larger than the terminal holds %s\n", __LINE__, w.file, size,
                   __func__);
            return w.file == F_USER ? R_COPY : R_IMPORT_COPY;
        }
        need += size * (unsigned long long)w.copies;
        if (w.archive >= 0) {
            // The listing stops once its members alone exceed what is left:
            // a compressed bomb is refused without being read to its end.
            unsigned long long left = need < budget ? budget - need : 1;
            int rc = usbArchiveCheckSize(m.in(w.file).c_str(), ARCHIVE_GZIP, w.prefix, 0, left, &m.listed[w.archive]);
            if (rc == -1)
                return R_IMPORT_COPY;
            need += m.listed[w.archive];
            if (rc == -2)
                break;
        }
    }
    if (need > budget) {
        printf("[INFO]\t%4d:Err- the import needs %llu bytes, %llu may be used %s\n", __LINE__, need, budget, __func__);
        return R_IMPORT_COPY;
    }
    return 0;
}

// 0 usable; R_NONE unusable; R_COPY more users than the table holds.
int checkUserDb(const Import &m) {
    std::string path = m.staged(F_USER);
    sqlite3 *db = nullptr;
    int verdict = R_NONE;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                  strcmp((const char *)sqlite3_column_text(st, 0), "ok") == 0;
        sqlite3_finalize(st);
        if (ok && sqlIsTableExist(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='USER_T';") == 0) {
            int n = sqlQueryCount(db, "SELECT count(*) FROM USER_T WHERE MARK<160;");
            if (n >= 0)
                verdict = n > MAX_USERS ? R_COPY : 0;
        }
    }
    sqlite3_close(db);
    if (verdict)
        printf("[INFO]\t%4d:Err- imported user database refused (%d) %s\n", __LINE__, verdict, __func__);
    return verdict;
}

int checkLogDb(const Import &m) {
    std::string board = std::string(STAGE_DIR "/") + F_LOG;
    if (sql_Check_logDB(board.c_str()) != 0)
        return -1;
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(m.staged(F_LOG).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
             strcmp((const char *)sqlite3_column_text(st, 0), "ok") == 0;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok ? 0 : -1;
}

int checkEnv(const Import &m) {
    std::string data = readAll(m.staged(F_ENV), SETENV_FILE_SIZE);
    if (data.size() != SETENV_FILE_SIZE)
        return -1;
    SetEnvFileHeader h;
    memcpy(&h, data.data(), sizeof h);
    if (memcmp(h.magic, SETENV_MAGIC, sizeof h.magic) != 0)
        return -1;
    return crc32(data.data() + SETENV_HEADER_SIZE, SETENV_RECORD_SIZE) == h.crc ? 0 : -1;
}

} // namespace

// ---- Replacing, once everything is verified ------------------------------------------

namespace {

// In the dated backup folder the four newest "db_user" entries stay; the
// name under which the current user database joins them.
std::string managementBackupUserDB(const char *prefix) {
    std::string backups = real(USER_DB_DATED_DIR);
    mkdir(backups.c_str(), 0755);
    std::vector<std::string> names;
    if (DIR *d = opendir(backups.c_str())) {
        while (struct dirent *e = (errno = 0, readdir(d)))
            if (strncmp(e->d_name, prefix, strlen(prefix)) == 0)
                names.push_back(e->d_name);
        if (errno != 0) {
            // A partial list cannot tell which backups are the oldest: keep them all.
            printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, backups.c_str(), strerror(errno), __func__);
            names.clear();
        }
        closedir(d);
    }
    std::sort(names.rbegin(), names.rend());
    for (size_t i = 4; i < names.size(); i++)
        usb_removeTree(backups + "/" + names[i]);
    time_t now = board_time();
    struct tm t;
    localtime_r(&now, &t);
    char name[64];
    snprintf(name, sizeof name, "/%s%02d%02d%02d_%02d%02d%02d.bin", prefix, t.tm_year % 100, t.tm_mon + 1,
             t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return backups + name;
}

// The staged folder below stage/unpacked (an empty one when the stick
// brought none) for a board folder.
std::string stagedFolder(const Import &m, const char *member, bool have) {
    std::string staged = m.stage + "/unpacked/" + member;
    if (!have) {
        usb_removeTree(staged);
        mkdir((m.stage + "/unpacked").c_str(), 0755);
        mkdir(staged.c_str(), 0755);
    }
    return staged;
}

// A second staged copy of a database, for its backup place.
std::string stagedTwin(const std::string &staged) {
    std::string twin = staged + ".2";
    int in = open(staged.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int out = open(twin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = in >= 0 && out >= 0;
    uint8_t buf[65536];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) != 0)
        ok = n > 0 ? writeAll(out, buf, (size_t)n) == 0 : errno == EINTR;
    ok = ok && fsync(out) == 0;
    if (out >= 0 && close(out) != 0)
        ok = false;
    if (in >= 0)
        close(in);
    return ok ? twin : "";
}

// What a users import swaps in; the replaced database joins the dated backups.
int userEntries(const Import &m, std::vector<UsbSwapEntry> &es) {
    std::string twin = stagedTwin(m.staged(F_USER));
    if (twin.empty())
        return -1;
    es.push_back({real(USER_DB_MAIN), m.staged(F_USER), managementBackupUserDB("db_user")});
    es.push_back({real(USER_DB_BACKUP), twin, ""});
    es.push_back({real("/mnt/data/user"), stagedFolder(m, "user", m.haveTemplate), ""});
    return 0;
}

int logEntries(const Import &m, std::vector<UsbSwapEntry> &es) {
    std::string twin = stagedTwin(m.staged(F_LOG));
    if (twin.empty())
        return -1;
    es.push_back({real(LOG_DB_MAIN), m.staged(F_LOG), ""});
    es.push_back({real(LOG_DB_BACKUP), twin, ""});
    es.push_back({real(THUMB_DIR), stagedFolder(m, "thumb", m.haveThumb), ""});
    return 0;
}

// The databases closed, everything swapped in one journal, opened again.
int swapIn(const Import &m, bool users, bool logs, bool env) {
    std::vector<UsbSwapEntry> es;
    if ((users && userEntries(m, es) != 0) || (logs && logEntries(m, es) != 0))
        return -1;
    if (env) {
        // The backup in the same swap: one left with the old settings would
        // bring them back beside the new users once the file is damaged.
        std::string twin = stagedTwin(m.staged(F_ENV));
        if (twin.empty())
            return -1;
        es.push_back({real(ENV_FILE_DAT), m.staged(F_ENV), ""});
        es.push_back({real(ENV_FILE_BAK), twin, ""});
    }
    if (users) {
        userDbLock();
        sql_Close_user();
    }
    if (logs) {
        eventLogLock();
        sql_Close_log();
        g_tmSystem.db_errors.fetch_and((uint8_t)~0x0F);
    }
    int rc = usbSwap_run(es);
    // Loaded at once: the users' refresh below saves the settings held in memory.
    if (env && rc == 0)
        loadEnvSystemVariable();
    if (logs) {
        sql_init_log();
        eventLogUnlock();
    }
    if (users) {
        initialUserDatabase();
        if (rc == 0)
            reset_user_log_database();
        userDbUnlock();
        menuUserUpdateEnv();
        menuUserReqInfo();
    }
    return rc;
}

// The imported settings (loaded by the swap) with the administrator state,
// saved to both copies (the swap replaced the file only). -1 when the disk
// did not take them: the import is then not done.
int applyEnv(bool stateZeroRule) {
    uint8_t admins = g_tmSystem.admin_total == 0 ? 1 : 2;
    int rc = saveEnvChange([=](TmSetEnv &e) {
        if (admins == 1)
            e.admin_state = 1;
        else if (stateZeroRule && e.admin_state == 0)
            e.admin_state = 2;
    }, 0);
    menuLoadofReset(0);
    return rc;
}

struct Outcome {
    int result;
    const char *text;  // control-log text, or null
};

Outcome importKind(Import &m) {
    int rc;
    switch (m.kind) {
    case KIND_LOG:
        if (!exists(m.in(F_LOG)))
            return {R_MISSING, CTRLTXT_USB_GET_LOG_FAIL};
        if (int bad = checkBounds(m))
            return {bad, CTRLTXT_USB_GET_LOG_FAIL};
        if ((rc = m.archive(F_THUMB, "thumb", m.haveThumb)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc == 0 && (rc = m.fetch(F_LOG, 1)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0 || checkLogDb(m) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_LOG_FAIL};
        if (swapIn(m, false, true, false) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_LOG_FAIL};
        menuSetEnv();
        return {R_DONE, CTRLTXT_USB_GET_LOG};
    case KIND_USER: {
        if (!exists(m.in(F_USER)))
            return {R_MISSING, CTRLTXT_USB_GET_USER_FAIL};
        if (int bad = checkBounds(m))
            return {bad, CTRLTXT_USB_GET_USER_FAIL};
        if ((rc = m.archive(F_TEMPLATE, "user", m.haveTemplate)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc == 0 && (rc = m.fetch(F_USER, 1)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_USER_FAIL};
        if (int bad = checkUserDb(m))
            return {bad, CTRLTXT_USB_GET_USER_FAIL};
        if (swapIn(m, true, false, false) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_USER_FAIL};
        return {R_DONE, CTRLTXT_USB_GET_USER};
    }
    case KIND_ENV:
        if (!exists(m.in(F_ENV)))
            return {R_MISSING, CTRLTXT_USB_GET_ENV_FAIL};
        if (int bad = checkBounds(m))
            return {bad, CTRLTXT_USB_GET_ENV_FAIL};
        if ((rc = m.fetch(F_ENV, 1)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0 || checkEnv(m) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ENV_FAIL};
        if (swapIn(m, false, false, true) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ENV_FAIL};
        if (applyEnv(true) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ENV_FAIL};
        return {R_DONE, CTRLTXT_USB_GET_ENV};
    case KIND_ALL: {
        if (!exists(m.in(F_LOG)) || !exists(m.in(F_USER)) || !exists(m.in(F_ENV)))
            return {R_MISSING, CTRLTXT_USB_GET_ALL_FAIL};
        if (int bad = checkBounds(m))
            return {bad, CTRLTXT_USB_GET_ALL_FAIL};
        // Everything is staged and verified before the first replacement.
        if ((rc = m.archive(F_TEMPLATE, "user", m.haveTemplate)) == 0)
            rc = m.fetch(F_USER, 0);
        if (rc == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ALL_FAIL};
        if (int bad = checkUserDb(m))
            return {bad, CTRLTXT_USB_GET_ALL_FAIL};
        if ((rc = m.archive(F_THUMB, "thumb", m.haveThumb)) == 0)
            rc = m.fetch(F_LOG, 1);
        if (rc == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0 || checkLogDb(m) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ALL_FAIL_LOG};
        if ((rc = m.fetch(F_ENV, 0)) == PULLED)
            return {R_PULLED, nullptr};
        if (rc != 0 || checkEnv(m) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ALL_FAIL_ENV};
        if (!usb_present())
            return {R_PULLED, nullptr};
        if (swapIn(m, true, true, true) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ALL_FAIL};
        if (applyEnv(false) != 0)
            return {R_IMPORT_COPY, CTRLTXT_USB_GET_ALL_FAIL_ENV};
        return {R_DONE, USB_GET_ALL_TEXT};
    }
    default:
        return {R_DONE, nullptr};
    }
}

} // namespace

void menuUSB_getData(uint8_t kind, uint16_t len, const uint8_t *folder) {
    const int cmd = MQ_MGUI_USB_GET_DATA;
    Import m;
    m.kind = kind;
    if (!usb_present() || usb_linkPath(folder, len, m.folder) != 0) {
        ctrlRow(false, kind, false);
        return answer(cmd, kind, R_NONE);
    }
    answer(cmd, kind, R_STARTED);
    if (kind >= KIND_LOG && kind <= KIND_ALL)
        progress(0, 0);
    m.stage = freshStage();
    Outcome o = importKind(m);
    if (o.result == R_PULLED)
        o.text = failText(false, kind);
    if (o.text)
        sql_insert_t_ctrl_log(nullptr, CTRL_USB_GET, o.text);
    else
        ctrlRow(false, kind, o.result == R_DONE);
    usb_removeTree(m.stage);
    unlink(real(LOG_EXPORT_DB).c_str());
    usb_syncDrop();
    answer(cmd, kind, (uint8_t)o.result);
}

// ---- Kept for the jig and older sticks ------------------------------------------------

int get_USB_filelist(uint8_t kind, char (*slots)[USB_LIST_SLOT], int maxSlots) {
    std::string top = usb_exportDir();
    if (top.empty() || kind >= sizeof kDirType / sizeof kDirType[0])
        return -1;
    std::vector<std::string> names;
    if (DIR *d = opendir(top.c_str())) {
        while (struct dirent *e = readdir(d)) {
            size_t n = strlen(e->d_name);
            struct stat st;
            if (n >= 4 && n <= 30 && strncmp(e->d_name, kDirType[kind], 3) == 0 &&
                lstat((top + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    int count = 0;
    for (const std::string &n : names) {
        if (count >= maxSlots)
            break;
        memset(slots[count], 0, USB_LIST_SLOT);
        memcpy(slots[count], n.data(), n.size());
        count++;
    }
    return count;
}

namespace {

// A plain file copied without following links; 0 or -1.
int copyNoLinks(const std::string &from, const std::string &to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0)
            close(in);
        return -1;
    }
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = out >= 0;
    uint8_t buf[16384];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) != 0)
        ok = n > 0 ? writeAll(out, buf, (size_t)n) == 0 : errno == EINTR;
    if (out >= 0 && close(out) != 0)
        ok = false;
    close(in);
    if (!ok && out >= 0)
        unlink(to.c_str());
    return ok ? 0 : -1;
}

int copyImage(const char *fromDir, const char *toDir, const char *name, std::string *out) {
    if (!fromDir || !toDir || !name || !*name || strchr(name, '/'))
        return -1;
    std::string from = std::string(fromDir) + "/" + name + ".dat";
    std::string head = readAll(from, 7).substr(0, 8);
    const char *ext = head.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0 ? ".png"
                      : head.size() >= 3 && head.compare(0, 3, "\xff\xd8\xff", 3) == 0 ? ".jpg"
                                                                                         : nullptr;
    if (!ext) {
        printf("[INFO]\t%4d:Err- %s is no PNG or JPEG image %s\n", __LINE__, from.c_str(), __func__);
        return -1;
    }
    std::string to = std::string(toDir) + "/" + name + ext;
    if (copyNoLinks(from, to) != 0)
        return -1;
    if (out)
        *out = to;
    return 0;
}

bool legacyUser(const std::string &dir, const char *name, DbUserRec *rec) {
    if (name[0] != 'U')
        return false;
    std::string p = dir + "/" + name;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != (off_t)(USB_LEGACY_HEADER + sizeof(DbUserRec)))
        return false;
    std::string data = readAll(p, USB_LEGACY_HEADER + sizeof(DbUserRec));
    if (data.size() != USB_LEGACY_HEADER + sizeof(DbUserRec))
        return false;
    if (rec)
        memcpy(rec, data.data() + USB_LEGACY_HEADER, sizeof *rec);
    return true;
}

int hexNibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint8_t bcd(int v) { return (uint8_t)(((v / 10) % 10) << 4 | (v % 10)); }

} // namespace

int copyImageFlashtoUSB(const char *fromDir, const char *toDir, const char *name, std::string *out) {
    return copyImage(fromDir, toDir, name, out);
}

int copyImageUSBtoFlash(const char *fromDir, const char *toDir, const char *name, std::string *out) {
    return copyImage(fromDir, toDir, name, out);
}

int FindFilesCountformUSB_UserDB(const char *dir, int *admins, int *cardUsers) {
    DIR *d = dir ? opendir(dir) : nullptr;
    if (!d)
        return -1;
    int users = 0, a = 0, c = 0;
    while (struct dirent *e = readdir(d)) {
        DbUserRec rec;
        if (!legacyUser(dir, e->d_name, &rec))
            continue;
        users++;
        a += (rec.FLAG_USER & USERFLAG_ADMIN) != 0;
        c += rec.CARD[0] != 0;
    }
    closedir(d);
    if (admins)
        *admins = a;
    if (cardUsers)
        *cardUsers = c;
    return users;
}

int copySqlDB_UserUSBtoFlash(const char *fromDir, const char *toDir) {
    DIR *d = fromDir && toDir ? opendir(fromDir) : nullptr;
    if (!d)
        return -1;
    int copied = 0;
    while (struct dirent *e = readdir(d))
        if (legacyUser(fromDir, e->d_name, nullptr) &&
            copyNoLinks(std::string(fromDir) + "/" + e->d_name, std::string(toDir) + "/" + e->d_name) == 0)
            copied++;
    closedir(d);
    return copied;
}

int copyFPUSBtoFlash(const char *, const char *) { return 0; }

std::string printUid(const char *uid) {
    char line[14] = "";
    for (int i = 0; uid && i < 13 && uid[i]; i++)
        line[i] = uid[i];
    printf("uid: %s\n", line);
    return line;
}

int MakeMifareCardRawData(const char *uid, int a, int b, int c, uint8_t out[MIFARE_RAW_SIZE]) {
    int v = a + b * 8 + c * 16;
    if (!uid || strlen(uid) != 13 || a < 0 || b < 0 || c < 0 || v > 0xFF)
        return -1;
    uint8_t nib[24] = {8, 0};
    for (int i = 0; i < 13; i++)
        if ((nib[2 + i] = (uint8_t)hexNibble(uid[i])) > 15)
            return -1;
    // Nibble 15 stays 0; byte 8 holds the values, bytes 9 and 10 are 0.
    nib[16] = (uint8_t)(v >> 4);
    nib[17] = (uint8_t)(v & 0x0F);
    int sum = 0;
    for (int i = 0; i < 22; i++)
        sum += nib[i];
    nib[22] = 0;
    nib[23] = (uint8_t)(sum & 0x0F);
    for (int i = 0; i < MIFARE_RAW_SIZE; i++)
        out[i] = (uint8_t)(nib[2 * i] << 4 | nib[2 * i + 1]);
    return 0;
}

int MakeMifareCardRawData_time(const char *uid, int a, int b, int c, const TimeB6 *time,
                               uint8_t out[MIFARE_RAW_TIME_SIZE]) {
    if (!time || MakeMifareCardRawData(uid, a, b, c, out) != 0)
        return -1;
    const uint8_t t[6] = {time->year, time->month, time->day, time->hour, time->minute, time->second};
    for (int i = 0; i < 6; i++)
        out[MIFARE_RAW_SIZE + i] = bcd(t[i]);
    return 0;
}
