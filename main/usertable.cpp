// In-memory user table.
//
// Torn user records: one reader-writer lock over the table, its lists and its
// counters. Searches copy an entry out under the read lock; additions,
// deletions (which move the last entry into the hole) and reloads change the
// table under the write lock, so a search never sees a half-copied user or a
// user twice. The lock is never held while a database statement runs.
#include "usertable.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "ctrllog.h"
#include "msgqserver.h"
#include "system.h"
#include "term/board.h"
#include "term/shm.h"
#include "term/tmtime.h"
#include "term/userdir.h"
#include "userdb.h"

static DbUserMin g_DB_User_min[USER_MAX];
static int32_t g_DB_admin[USER_MAX];
static int32_t g_DB_new_User[USER_MAX];
static uint8_t g_DB_auto_Id[USER_MAX + 1];

// Packed copies of each entry's UID and CARD with their lengths, kept beside
// the table so that a search walks 16-byte keys instead of 476-byte entries.
// Bytes past the length are zero, so two keys compare as two 64-bit words.
struct Key {
    uint64_t w[2];
};
static Key g_uidKey[USER_MAX], g_cardKey[USER_MAX];
static uint8_t g_uidLen[USER_MAX], g_cardLen[USER_MAX];

static std::shared_mutex g_tableLock;
using ReadLock = std::shared_lock<std::shared_mutex>;
using WriteLock = std::unique_lock<std::shared_mutex>;

// The user-database connection lock as a BasicLockable (taken before the table lock).
struct UserDbMutex {
    void lock() { userDbLock(); }
    void unlock() { userDbUnlock(); }
};
static UserDbMutex g_userDbMutex;

// Same-length entries that did not match before a search gives the processor away.
static const int kYieldEvery = 501;

// ---- Lists and counters (write lock held) ---------------------------------------

static int listAdd(int32_t *list, Shared<uint32_t> &total, int32_t no) {
    uint32_t n = total;
    for (uint32_t i = 0; i < n; i++)
        if (list[i] == no)
            return (int)n;
    if (n >= USER_MAX)
        return 9999;
    list[n] = no;
    total = n + 1;
    return (int)n + 1;
}

static int listRemove(int32_t *list, Shared<uint32_t> &total, int32_t no) {
    uint32_t n = total;
    for (uint32_t i = 0; i < n; i++) {
        if (list[i] != no)
            continue;
        memmove(&list[i], &list[i + 1], (n - i - 1) * sizeof list[0]);
        list[n - 1] = -1;
        total = n - 1;
        return (int)n - 1;
    }
    return (int)n;
}

static void bump(Shared<uint32_t> &c, int delta) {
    uint32_t v = c;
    if (delta > 0) {
        if (v < (uint32_t)g_tmSystem.user_total)
            c = v + 1;
    } else if (v > 0) {
        c = v - 1;
    }
}

// Counter rules of one user; delta +1 on addition, -1 on deletion.
static void countUser(const DbUserMin &u, int delta) {
    TmSystem &s = g_tmSystem;
    if (delta > 0) {
        if (s.user_total < USER_MAX)
            s.user_total++;
        if (u.FLAG_USER & USERFLAG_ADMIN)
            listAdd(g_DB_admin, s.admin_total, u.NO);
        if (u.MARK == USER_MARK_NEW)
            listAdd(g_DB_new_User, s.newuser_total, u.NO);
    } else {
        listRemove(g_DB_admin, s.admin_total, u.NO);
        listRemove(g_DB_new_User, s.newuser_total, u.NO);
    }
    uint8_t f = u.FLAG_USER;
    if (!(f & USERFLAG_FACE_AND_CARD)) {
        if (f & USERFLAG_CARD) {
            bump(s.card_total, delta);
            if (f & USERFLAG_FACE) {
                bump(s.face_or_card_total, delta);
                bump(s.face_total, delta);
            }
        } else if (f & USERFLAG_FACE) {
            bump(s.face_total, delta);
        }
    } else if (f & USERFLAG_CARD) {
        bump(s.card_total, delta);
        bump(s.face_and_card_total, delta);
    }
    if (u.TYPE == USER_TYPE_RESTRICTED)
        bump(s.type23_total, delta);
    if (f & USERFLAG_LEVEL)
        bump(s.flag04_total, delta);
    if (delta < 0 && s.user_total > 0)
        s.user_total--;
}

static void takeAutoId(uint16_t id, uint8_t taken) {
    if (id >= 1 && id <= USER_MAX)
        g_DB_auto_Id[id] = taken;
}

static Key makeKey(const void *bytes, size_t length) {
    Key k = {{0, 0}};
    memcpy(&k, bytes, length);
    return k;
}

static void setKeys(uint32_t i) {
    const DbUserMin &u = g_DB_User_min[i];
    g_uidLen[i] = (uint8_t)strnlen(u.UID, 16);
    g_cardLen[i] = (uint8_t)strnlen(u.CARD, 16);
    g_uidKey[i] = makeKey(u.UID, g_uidLen[i]);
    g_cardKey[i] = makeKey(u.CARD, g_cardLen[i]);
}

static int indexOfNo(int no) {
    uint32_t n = g_tmSystem.user_total;
    for (uint32_t i = 0; i < n; i++)
        if (g_DB_User_min[i].NO == no)
            return (int)i;
    return -1;
}

// Removes entry i: counters, automatic id, last entry moved into the hole.
static void removeAt(int i) {
    DbUserMin old = g_DB_User_min[i];
    takeAutoId(old.autoId, 0);
    uint32_t last = g_tmSystem.user_total - 1;
    countUser(old, -1);
    if ((uint32_t)i != last) {
        g_DB_User_min[i] = g_DB_User_min[last];
        setKeys((uint32_t)i);
    }
    memset(&g_DB_User_min[last], 0, sizeof g_DB_User_min[last]);
    g_uidLen[last] = g_cardLen[last] = 0;
}

// ---- Table maintenance ------------------------------------------------------------

void initDatabaseValue(void) {
    {
        WriteLock w(g_tableLock);
        TmSystem &s = g_tmSystem;
        s.last_user_time = TimeB6{8, 1, 1, 1, 1, 1};
        s.user_total = s.admin_total = s.newuser_total = s.type23_total = 0;
        s.face_total = s.card_total = s.face_or_card_total = s.face_and_card_total = s.flag04_total = 0;
        std::fill(std::begin(g_DB_admin), std::end(g_DB_admin), -1);
        std::fill(std::begin(g_DB_new_User), std::end(g_DB_new_User), -1);
        memset(g_DB_auto_Id, 0, sizeof g_DB_auto_Id);
        s.netPending = 0;
    }
    char p[512];
    mkdir(board_path(p, sizeof p, "/mnt/data"), 0755);
    mkdir(board_path(p, sizeof p, USER_DB_MAIN_DIR), 0755);
    mkdir(board_path(p, sizeof p, USER_DB_BACKUP_DIR), 0755);
}

int usertable_append(const DbUserMin *user) {
    WriteLock w(g_tableLock);
    uint32_t n = g_tmSystem.user_total;
    if (n >= USER_MAX)
        return -1;
    g_DB_User_min[n] = *user;
    setKeys(n);
    takeAutoId(user->autoId, 1);
    countUser(*user, +1);
    return 0;
}

int usertable_replace(const DbUserMin *user) {
    WriteLock w(g_tableLock);
    int i = indexOfNo(user->NO);
    if (i < 0)
        return -1;
    countUser(g_DB_User_min[i], -1);
    takeAutoId(g_DB_User_min[i].autoId, 0);
    g_DB_User_min[i] = *user;
    setKeys((uint32_t)i);
    takeAutoId(user->autoId, 1);
    countUser(*user, +1);
    return 0;
}

void usertable_setMark(int no, int mark) {
    WriteLock w(g_tableLock);
    int i = indexOfNo(no);
    if (i >= 0)
        g_DB_User_min[i].MARK = (uint8_t)mark;
}

int countNewUser(int no, int add) {
    WriteLock w(g_tableLock);
    return add ? listAdd(g_DB_new_User, g_tmSystem.newuser_total, no)
               : listRemove(g_DB_new_User, g_tmSystem.newuser_total, no);
}

int countAdminUser(int no, int add) {
    WriteLock w(g_tableLock);
    return add ? listAdd(g_DB_admin, g_tmSystem.admin_total, no)
               : listRemove(g_DB_admin, g_tmSystem.admin_total, no);
}

int clearFolderFiles(const char *boardFolder, char keep) {
    char p[512];
    if (!boardFolder || !board_path(p, sizeof p, boardFolder)[0])
        return -1;
    DIR *d = opendir(p);
    if (!d)
        return -1;
    std::vector<std::string> doomed;
    // errno tells a read error from the end of the folder.
    while (struct dirent *e = (errno = 0, readdir(d))) {
        if (e->d_name[0] == '.' || (keep && e->d_name[0] == keep))
            continue;
        doomed.push_back(std::string(p) + "/" + e->d_name);
    }
    int rc = 0;
    if (errno != 0) {
        printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, p, strerror(errno), __func__);
        rc = -1;
    }
    closedir(d);
    for (auto &f : doomed) {
        struct stat st;
        if (lstat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (unlink(f.c_str()) != 0)
            rc = -1;
    }
    if (!keep && rmdir(p) != 0)
        rc = -1;
    return rc;
}

// Legacy user files "U..." in the main folder: a 32-byte head and one DbUserRec.
static void importLegacyFiles(void) {
    char p[512];
    board_path(p, sizeof p, USER_DB_MAIN_DIR);
    DIR *d = opendir(p);
    if (!d)
        return;
    std::vector<std::string> names;
    while (struct dirent *e = (errno = 0, readdir(d)))
        if (e->d_name[0] == 'U')
            names.push_back(e->d_name);
    if (errno != 0)
        printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, p, strerror(errno), __func__);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (auto &name : names) {
        std::string path = std::string(p) + "/" + name;
        FILE *f = fopen(path.c_str(), "rb");
        if (f) {
            char head[32];
            DbUserRec rec;
            if (fread(head, 1, sizeof head, f) == sizeof head && fread(&rec, 1, sizeof rec, f) == sizeof rec) {
                rec.NO = 0;
                sql_insert_user(&rec, 0);
            }
            fclose(f);
        }
        unlink(path.c_str());
    }
}

int initialUserDatabase(void) {
    // A reload is one step for every other writer of the user database.
    std::lock_guard<UserDbMutex> db(g_userDbMutex);
    initDatabaseValue();
    if (sql_init_user() != 0) {
        printf("[INFO]\t%4d:MAIN(0):SQL-user initial fail. %s\n", __LINE__, __func__);
    } else {
        importLegacyFiles();
        clearFolderFiles(USER_DB_MAIN_DIR, 'D');
        clearFolderFiles(USER_DB_BACKUP_DIR, 'D');
        sql_select_user_last_regtime();
        sqlOpen_user_backup();
    }
    const TimeB6 &t = g_tmSystem.last_user_time;
    printf("[INFO]\t%4d:MAIN(0):INIT last user db time =%02d%02d%02d %02d%02d%02d.\n %s\n", __LINE__, t.year,
           t.month, t.day, t.hour, t.minute, t.second, __func__);
    return 0;
}

int destoryUserDatabase(void) { return sql_Close_user(); }

// ---- Changes --------------------------------------------------------------------------

int addUserDatabase(DbUserRec *rec, int journal) {
    if (!rec || !sql_user_isOpen())
        return -1;
    if (sql_insert_user(rec, 1) != 0 || rec->NO == 0)
        return -1;
    if (journal && rec->MARK == USER_MARK_NEW) {
        TimeB6 t;
        convertB8_B6Z(&rec->regtime, &t);
        sql_insert_user_log(rec->NO, USER_MARK_NEW, &t);
    }
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    return 0;
}

static void sleepMs(int ms) { usleep((useconds_t)ms * 1000); }

int deleteUserOwnFiles(const char *uid) {
    // The common removal keeps the folders of users nested in this one.
    return uid && user_delUserFiles(uid) == 1 ? 0 : -1;
}

static void deleteUserFiles(const DbUserMin &u) {
    char uid[USER_ID_MAX + 1] = {0};
    memcpy(uid, u.UID, strnlen(u.UID, sizeof u.UID));
    deleteUserOwnFiles(uid);
}

int deleteUserDatabase(int index, int journalMode, int files) {
    DbUserMin u;
    if (index < 0 || !sql_user_isOpen() || find_index_UserDBmin(index, &u) < 0)
        return -1;
    printf("[INFO]\t%4d:MAIN(0):DEL user %d,%.16s\n %s\n", __LINE__, u.NO, u.UID, __func__);
    sql_delete_mark_user_DB(&u);
    // Every user's files go with it: a card user sent over the network has
    // a photo too.
    if (files) {
        if ((u.FLAG_USER & USERFLAG_FACE) && !(u.FLAG_USER & USERFLAG_FACE_AND_CARD)) {
            SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_DELETE, 0, 0, sizeof u, &u);
            sleepMs(200);
        }
        deleteUserFiles(u);
    }
    {
        WriteLock w(g_tableLock);
        int i = indexOfNo(u.NO);
        if (i >= 0)
            removeAt(i);
    }
    if (journalMode != 0) {
        TimeB6 now;
        {
            std::lock_guard<UserDbMutex> db(g_userDbMutex);
            GetlocaltimeB6Z(&g_tmSystem.last_user_time);
            now = g_tmSystem.last_user_time;
            sql_insert_user_log(u.NO, 0, &now);
        }
        char uid[17] = {0};
        memcpy(uid, u.UID, strnlen(u.UID, sizeof u.UID));
        sql_insert_t_ctrl_log(uid, 14, journalMode == 1 ? "user delete" : "user delete net");
        g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    }
    return 0;
}

int updateUserDatabaseMark(int no, int mark) {
    DbUserMin u;
    if (find_NO_UserDBmin(no, &u) < 0 || u.MARK == mark)
        return 0;
    sql_update_user_mark(no, mark);
    usertable_setMark(no, mark);
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    return 0;
}

int resetUserDatabase(void) {
    std::lock_guard<UserDbMutex> db(g_userDbMutex);
    printf("[INFO]\t%4d:MAIN(0): reset User Database.\n %s\n", __LINE__, __func__);
    sql_reset_user();
    g_tmSystem.db_errors.fetch_and(0x0F);
    char p[512];
    board_path(p, sizeof p, USER_DB_MAIN_DIR);
    if (DIR *d = opendir(p)) {
        std::vector<std::string> legacy;
        while (struct dirent *e = (errno = 0, readdir(d)))
            if (e->d_name[0] == 'U')
                legacy.push_back(std::string(p) + "/" + e->d_name);
        if (errno != 0)
            printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, p, strerror(errno), __func__);
        closedir(d);
        for (auto &f : legacy)
            unlink(f.c_str());
    }
    file_deleteUserAll();
    initialUserDatabase();
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    return (int)g_tmSystem.user_total;
}

// ---- Bulk deletion ------------------------------------------------------------------------

static std::vector<DbUserMin> snapshot(bool (*match)(const DbUserMin &, int), int kind) {
    std::vector<DbUserMin> out;
    ReadLock r(g_tableLock);
    uint32_t n = g_tmSystem.user_total;
    for (uint32_t i = 0; i < n; i++)
        if (match(g_DB_User_min[i], kind))
            out.push_back(g_DB_User_min[i]);
    return out;
}

static void flushBatch(std::vector<int32_t> &nos, int journal) {
    if (nos.empty())
        return;
    sql_delete_mark_user_DB_continues(nos.data(), (int)nos.size());
    if (journal) {
        TimeB6 now;
        GetlocaltimeB6Z(&now);
        sql_insert_delete_log_continues(nos.data(), (int)nos.size(), &now);
    }
    nos.clear();
    sleepMs(100);
}

static void faceReset(const DbUserMin &u, uint8_t p1) {
    uint8_t uid[16];
    memcpy(uid, u.UID, sizeof uid);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RESET, p1, 0, sizeof uid, uid);
    sleepMs(200);
    deleteUserFiles(u);
}

static bool matchOne2N(const DbUserMin &u, int kind) {
    uint8_t f = u.FLAG_USER;
    if (f & USERFLAG_FACE_AND_CARD)
        return false;
    switch (kind) {
    case 0: return !(f & USERFLAG_ADMIN);
    case 1: return (f & USERFLAG_ADMIN) != 0;
    case 2: return u.TYPE == USER_TYPE_RESTRICTED;
    case 4: return (f & USERFLAG_FACE) != 0;
    default: return false;
    }
}

static bool matchOne2One(const DbUserMin &u, int kind) {
    uint8_t f = u.FLAG_USER;
    if (!(f & USERFLAG_FACE_AND_CARD))
        return false;
    switch (kind) {
    case 0: return !(f & USERFLAG_ADMIN);
    case 1: return (f & USERFLAG_ADMIN) != 0;
    case 5: return (f & USERFLAG_FACE) != 0;
    default: return false;
    }
}

int delete_AllUsertypeUserDatabaseOne2N(int kind, int journal) {
    std::vector<DbUserMin> users = snapshot(matchOne2N, kind);
    std::vector<int32_t> batch;
    for (const DbUserMin &u : users) {
        batch.push_back(u.NO);
        if (kind == 4) {
            deleteUserFiles(u);
            sleepMs(100);
        } else {
            if (kind == 2)
                printf("[INFO]\t%4d:MAIN(0):DEL type23 user %.16s\n %s\n", __LINE__, u.UID, __func__);
            faceReset(u, (uint8_t)kind);
        }
        if (batch.size() >= 20)
            flushBatch(batch, journal);
    }
    flushBatch(batch, journal);
    if (kind == 4) {
        if (sm_getUserMenuStatus() == 0) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE);
            sleepMs(100);
        }
        char p[512];
        unlink(board_path(p, sizeof p, "/mnt/data/user/vd_1toN_user.db"));
        if (sm_getUserMenuStatus() == 0) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_INIT);
            sleepMs(400);
        }
    }
    sql_drop_user_backup();
    return (int)users.size();
}

int delete_AllUsertypeUserDatabaseOne2One(int kind, int journal) {
    std::vector<DbUserMin> users = snapshot(matchOne2One, kind);
    std::vector<int32_t> batch;
    for (const DbUserMin &u : users) {
        batch.push_back(u.NO);
        if (kind == 5) {
            printf("[INFO]\t%4d:MAIN(0):DEL face and card user %.16s\n %s\n", __LINE__, u.UID, __func__);
            deleteUserFiles(u);
        } else {
            faceReset(u, (uint8_t)kind);
        }
        if (batch.size() >= 100)
            flushBatch(batch, journal);
    }
    flushBatch(batch, journal);
    sql_drop_user_backup();
    return (int)users.size();
}

// ---- Lookups ------------------------------------------------------------------------------

int find_NO_UserDBmin(int no, DbUserMin *dst) {
    ReadLock r(g_tableLock);
    int i = indexOfNo(no);
    if (i >= 0 && dst)
        *dst = g_DB_User_min[i];
    return i;
}

int find_index_UserDBmin(int index, DbUserMin *dst) {
    ReadLock r(g_tableLock);
    if (index < 0 || (uint32_t)index >= g_tmSystem.user_total)
        return -1;
    if (dst)
        *dst = g_DB_User_min[index];
    return index;
}

// First entry whose key (UID or CARD) has exactly this length and bytes.
static int findKey(const Key *keys, const uint8_t *lens, const void *key, int length, DbUserMin *dst) {
    if (!key || length <= 0 || length > 16)
        return -1;
    const Key k = makeKey(key, (size_t)length);
    ReadLock r(g_tableLock);
    uint32_t n = g_tmSystem.user_total;
    int misses = 0;
    for (uint32_t i = 0; i < n; i++) {
        if (lens[i] != length)
            continue;
        if (keys[i].w[0] == k.w[0] && keys[i].w[1] == k.w[1]) {
            if (dst)
                *dst = g_DB_User_min[i];
            return (int)i;
        }
        if (++misses % kYieldEvery == 0)
            sched_yield();
    }
    return -1;
}

int find_ID_UserDBmin(const void *id, int length, DbUserMin *dst) {
    return findKey(g_uidKey, g_uidLen, id, length, dst);
}

int find_CardID_UserDBmin(const void *card, int length, DbUserMin *dst) {
    return findKey(g_cardKey, g_cardLen, card, length, dst);
}

int find_ID_UserDBminNCheckThreshold(const void *id, int length, int score, DbUserMin *dst) {
    DbUserMin u;
    if (findKey(g_uidKey, g_uidLen, id, length, &u) < 0)
        return -1;
    if (score < u.vx.personalInfo.thresholdValue)
        return -2;
    if (dst)
        *dst = u;
    return 0;
}

int find_admin_UserDBmin(int k, DbUserMin *dst) {
    ReadLock r(g_tableLock);
    if (k < 0 || (uint32_t)k >= g_tmSystem.admin_total)
        return -1;
    int i = indexOfNo(g_DB_admin[k]);
    if (i >= 0 && dst)
        *dst = g_DB_User_min[i];
    return i;
}

int find_UID_UserDBmin(const void *id, DbUserMin *dst) {
    if (!id)
        return -1;
    ReadLock r(g_tableLock);
    uint32_t n = g_tmSystem.user_total;
    for (uint32_t i = 0; i < n; i++) {
        size_t len = strnlen(g_DB_User_min[i].UID, 16);
        if (len == 0)
            len = 13;
        if (memcmp(g_DB_User_min[i].UID, id, len) == 0) {
            if (dst)
                *dst = g_DB_User_min[i];
            return (int)i;
        }
    }
    return -1;
}

int find_new_UserDBmin(int k, DbUserMin *dst) {
    ReadLock r(g_tableLock);
    if (k < 0 || (uint32_t)k >= g_tmSystem.newuser_total)
        return -1;
    int i = indexOfNo(g_DB_new_User[k]);
    if (i >= 0 && dst)
        *dst = g_DB_User_min[i];
    return i;
}

int find_card_UserDBmin(void) { return 0; }

int find_userType_SendCount_UserDBmin(int kind) {
    ReadLock r(g_tableLock);
    uint32_t n = g_tmSystem.user_total;
    int count = 0;
    for (uint32_t i = 0; i < n; i++) {
        const DbUserMin &u = g_DB_User_min[i];
        if (u.MARK != USER_MARK_SENT)
            continue;
        bool admin = (u.FLAG_USER & USERFLAG_ADMIN) != 0;
        if ((kind == 0 && !admin) || (kind == 1 && admin) || (kind == 2 && u.TYPE == USER_TYPE_RESTRICTED) ||
            kind > 2 || kind < 0)
            count++;
    }
    return count;
}

int find_userCnt(void) {
    ReadLock r(g_tableLock);
    for (int id = 1; id <= USER_MAX; id++)
        if (!g_DB_auto_Id[id])
            return id;
    return -1;
}

// ---- Small converters ---------------------------------------------------------------------

char htoa(int value) {
    if (value < 0 || value > 15)
        return 0;
    return (char)(value < 10 ? '0' + value : 'a' + value - 10);
}

void print_cardData(const uint8_t *bytes) {
    for (int i = 0; i < 16; i++)
        printf("%02X ", bytes[i]);
    printf("\n");
}

uint32_t BCD_to_U32(const uint8_t bcd[4]) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v = v * 100 + (uint32_t)((bcd[i] >> 4) % 10) * 10 + (uint32_t)((bcd[i] & 0x0F) % 10);
    return v;
}

void BCD_to_DIGITASCII(const uint8_t bcd[4], char out[8]) {
    memset(out, 0, 8);
    int k = 0;
    for (int i = 0; i < 4; i++) {
        uint8_t hi = bcd[i] >> 4, lo = bcd[i] & 0x0F;
        if (i > 0 || hi <= 9)
            out[k++] = (char)('0' + hi);
        if (lo > 9)
            return;
        out[k++] = (char)('0' + lo);
    }
}
