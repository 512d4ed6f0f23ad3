// Network users queue and server synchronisation.
#include "netusers.h"

#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "access.h"
#include "ctrllog.h"
#include "eventlog.h"
#include "guilink.h"
#include "logquery.h"
#include "menu.h"
#include "msgqserver.h"
#include "registration.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/facecmd.h"
#include "term/shm.h"
#include "term/tmtime.h"
#include "term/userdir.h"
#include "usertable.h"

#define NETQ_OFF_UID 486
#define NETQ_OFF_UIDLEN 502
#define NETQ_OFF_KIND 504

static NetQueue g_netQueue;
// The giver ("GUI TCP") and the taker ("SUB") change the count together
// with front or rear: one lock keeps them in step.
static pthread_mutex_t g_netQueueLock = PTHREAD_MUTEX_INITIALIZER;

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

static int32_t rd32(const uint8_t *b) {
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

// ---- The queue -------------------------------------------------------------------

int netIsFull(NetQueue *q) { return q->front == (q->rear + 1) % NETQ_SIZE; }
int netIsEmpty(NetQueue *q) { return q->front == q->rear; }

void netInitQueue(NetQueue *q) {
    pthread_mutex_lock(&g_netQueueLock);
    q->front = q->rear = q->count = 0;
    pthread_mutex_unlock(&g_netQueueLock);
}

int netEnqueue(NetQueue *q, const uint8_t entry[NETQ_ENTRY_SIZE]) {
    pthread_mutex_lock(&g_netQueueLock);
    if (netIsFull(q)) {
        pthread_mutex_unlock(&g_netQueueLock);
        printf("[INFO]\t%4d:MAIN(0):Err- network user queue full, entry kind %d dropped %s\n", __LINE__,
               (int)rd32(entry + NETQ_OFF_KIND), __func__);
        return -1;
    }
    q->rear = (q->rear + 1) % NETQ_SIZE;
    memcpy(q->entries[q->rear], entry, NETQ_ENTRY_SIZE);
    q->count++;
    pthread_mutex_unlock(&g_netQueueLock);
    return 0;
}

int netDequeue(NetQueue *q, uint8_t out[NETQ_ENTRY_SIZE]) {
    pthread_mutex_lock(&g_netQueueLock);
    if (netIsEmpty(q)) {
        pthread_mutex_unlock(&g_netQueueLock);
        return 0;
    }
    q->front = (q->front + 1) % NETQ_SIZE;
    memcpy(out, q->entries[q->front], NETQ_ENTRY_SIZE);
    q->count--;
    pthread_mutex_unlock(&g_netQueueLock);
    return 1;
}

int netQueueCount(void) {
    pthread_mutex_lock(&g_netQueueLock);
    int n = g_netQueue.count;
    pthread_mutex_unlock(&g_netQueueLock);
    return n;
}

void userNetQueueClear(void) {
    pthread_mutex_lock(&g_netQueueLock);
    int dropped = g_netQueue.count;
    g_netQueue.front = g_netQueue.rear = g_netQueue.count = 0;
    pthread_mutex_unlock(&g_netQueueLock);
    if (dropped > 0)
        printf("[INFO]\t%4d:MAIN(0):network user queue emptied, %d entries dropped %s\n", __LINE__, dropped,
               __func__);
    // Nothing waits any more: recognition must not stay paused.
    uint16_t pending = 1;
    if (g_tmSystem.netPending.compare_exchange_strong(pending, 0))
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_PENDING_OFF);
}

int userNetEnQueue(int kind, uint16_t len, const uint8_t *data) {
    uint8_t e[NETQ_ENTRY_SIZE];
    memset(e, 0, sizeof e);
    if (kind == NETQ_KIND_REGIST && data) {
        memcpy(e, data, len < GUI_USER_SIZE ? len : GUI_USER_SIZE);
    } else if (kind == NETQ_KIND_DELETE) {
        if (data)
            memcpy(e + NETQ_OFF_UID, data, len < 16 ? len : 16);
        e[NETQ_OFF_UIDLEN] = (uint8_t)len;
        e[NETQ_OFF_UIDLEN + 1] = (uint8_t)(len >> 8);
    }
    memcpy(e + NETQ_OFF_KIND, &kind, 4);
    int rc = netEnqueue(&g_netQueue, e);
    uint16_t idle = 0;
    if (netQueueCount() > 0 && g_tmSystem.netPending.compare_exchange_strong(idle, 1))
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_PENDING_ON);
    return rc;
}

void userNetDeQueue(void) {
    if (g_tmSetEnv.devSWmanager != 1 || netQueueCount() <= 0 || g_tmSystem.faceHold != 0)
        return;
    menuDeviceControl(0, 1, 2);
    uint8_t e[NETQ_ENTRY_SIZE];
    if (netDequeue(&g_netQueue, e)) {
        int kind = rd32(e + NETQ_OFF_KIND);
        if (kind == NETQ_KIND_REGIST)
            menuUserRegistSaveNet(GUI_USER_SIZE, e);
        else if (kind == NETQ_KIND_DELETE)
            menuUserDeleteNet((uint16_t)(e[NETQ_OFF_UIDLEN] | e[NETQ_OFF_UIDLEN + 1] << 8), e + NETQ_OFF_UID);
        else
            menuUserDeleteAllNet(kind);
    }
    menuDeviceControl(0, 0, 0);
    if (netQueueCount() == 0) {
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_PENDING_OFF);
        sleepMs(50);
        g_tmSystem.netPending = 0;
    }
}

// ---- Received files ------------------------------------------------------------------

static std::string imagesPath(const char *uid, const char *suffix) {
    return board_pathS(std::string(TEMP_PHOTO_ROOT) + "/" + uid + suffix);
}

// A plain file, not followed when it is a link: what the REST server
// received is never a link to something else.
static bool isPlainFile(const std::string &p, bool nonEmpty = false) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (!nonEmpty || st.st_size > 0);
}

int makeGenerateFilePath4User(const char *uid, char *out, int outSize) {
    if (!uid || file_generateFilePath4User(out, outSize, uid, (int)strlen(uid)) < 0)
        return -1;
    return (int)strlen(out);
}

// ---- Network registration and deletions -------------------------------------------------

static void answerRegist(const char *uid, uint8_t p1) {
    printf("[INFO]\t%4d:MAIN(0):network user %s registration answered %u %s\n", __LINE__, uid, p1, __func__);
    SendMsgToGUI(MQ_MGUI_NET_USER_REGIST, p1, 0, 0, nullptr);
}

// vx of a received user: only what the image may set.
static void vxFromImage(UserVx *vx, const uint8_t img[352]) {
    memset(vx, 0, sizeof *vx);
    vx->timeRule = img[1] ? 1 : 0;
    for (int d = 0; d < 7; d++) {
        uint8_t n = img[2 + d];
        vx->dayWindows[d] = n;
        for (int w = 0; w < n && w < 10; w++)
            memcpy(vx->windows[d][w], img + 9 + (d * 10 + w) * 4, 4);
    }
    uint8_t *raw = (uint8_t *)vx;
    memcpy(raw + 289, img + 289, 6);
    uint8_t th = img[295];
    vx->personalInfo.thresholdValue = (th >= 70 && th <= 100) ? th : faceThresholdOfLevel();
    raw[296] = img[296];
    raw[297] = img[297];
    memcpy(raw + 304, img + 304, 16);
}

static void minOfRec(const DbUserRec *r, DbUserMin *u) {
    memset(u, 0, sizeof *u);
    memcpy(u, r, offsetof(DbUserRec, regtime));
    u->vx = r->vx;
}

void menuUserReqInfoNet(void) { menuUserReqInfoP1(1); }

// term_facecam adds the received template (/mnt/data/Images/<id>) to its
// gallery and says whether the engine took it. 0 taken; -1 refused, not
// answered within timeoutMs, or no term_facecam to ask.
static int faceAdd(const DbUserMin &u, const char *uid, int timeoutMs) {
    sCommon *c = (sCommon *)sm_getSharedCommonAddress();
    faceaBlock *fb = (faceaBlock *)sm_getSharedFaceaAddress();
    if (!c || !fb || sm_ld32(&c->flagFacea) != (int32_t)SHM_CREATION_WORD) {
        printf("[INFO]\t%4d:MAIN(0):Err- face add of %s: term_facecam not attached %s\n", __LINE__, uid, __func__);
        return -1;
    }
    sm_st32(&fb->addResult, FACE_ADD_PENDING);
    sm_st32(&c->fCmdAck, FCMD_ACK_POSTED);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_ADD, 0, 0, sizeof u, &u);
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        int32_t r = sm_ld32(&fb->addResult);
        if (r != FACE_ADD_PENDING && strncmp(fb->addUid, uid, sizeof fb->addUid) == 0) {
            if (r == FACE_ADD_DONE)
                return 0;
            printf("[INFO]\t%4d:MAIN(0):Err- face add of %s refused by term_facecam %s\n", __LINE__, uid, __func__);
            return -1;
        }
        sleepMs(10);
    }
    // Whatever term_facecam does with it later is undone: the deletion
    // follows the add in its queue.
    printf("[INFO]\t%4d:MAIN(0):Err- face add of %s not answered in %d ms %s\n", __LINE__, uid, timeoutMs,
           __func__);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_DELETE, 0, 0, sizeof u, &u);
    return -1;
}

// The received files are the user's or they go: a refused user leaves
// nothing behind under /mnt/data/Images. A folder of that name is not one
// (the dated photo folders live there too) and stays.
static void dropReceived(const std::string &templ, const std::string &photo) {
    for (const std::string *p : {&templ, &photo}) {
        struct stat st;
        if (lstat(p->c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(p->c_str());
    }
}

void menuUserRegistSaveNet(uint16_t len, const uint8_t *record) {
    _gui_user_ g;
    guiUserTake(&g, len, record);
    char uid[17];
    int n = guiUserId(g.UID, uid);
    // The id names folders and files: refused before any path is built.
    if (registIdUsable(uid) != 0) {
        printf("[INFO]\t%4d:MAIN(0):Err- network user id refused %s\n", __LINE__, __func__);
        answerRegist("(refused id)", 1);
        return;
    }
    // The template is the file named by the id, the photo the id and ".jpg".
    std::string templ = imagesPath(uid, ""), photo = imagesPath(uid, ".jpg");
    if (g_tmSystem.user_total >= USER_MAX) {
        answerRegist(uid, 5);
        dropReceived(templ, photo);
        return;
    }
    if (find_ID_UserDBmin(uid, n, nullptr) >= 0) {
        answerRegist(uid, 2);
        printf("[INFO]\t%4d:regist net duplication %s\n", __LINE__, __func__);
        dropReceived(templ, photo);
        return;
    }
    menuDeviceControl(0, 1, 2);
    SendMsgToGUI(MQ_MGUI_NOTICE, 40, 0, 0, nullptr);

    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, g.UID, sizeof r.UID);
    vxFromImage(&r.vx, g.vx);
    if (g.method != 0) {
        // A face user comes with both, neither empty: term_facecam takes the
        // template, the reports to the server send both back.
        const std::string *missing =
            !isPlainFile(templ, true) ? &templ : !isPlainFile(photo, true) ? &photo : nullptr;
        if (missing) {
            printf("[INFO]\t%4d:file not found %s %s\n", __LINE__, missing->c_str(), __func__);
            answerRegist(uid, 4);
            dropReceived(templ, photo);
            menuDeviceControl(0, 0, 0);
            return;
        }
    }
    uint8_t flag = userFlagOfGui(g.level, g.method);
    bool withCard = g.method == 0 || g.method == 2 || g.method == 3;
    memcpy(r.CARD, withCard ? g.CARD : g.UID, sizeof r.CARD);
    r.CARD_TYPE = USER_CARD_TYPE_NONE;
    memcpy(r.NAME, g.NAME, sizeof r.NAME);
    r.FLAG_USER = flag;
    r.TYPE = userTypeOfFlag(flag);
    int autoId = find_userCnt();
    r.autoId = (uint16_t)(autoId > 0 ? autoId : 0);
    r.MARK = USER_MARK_SENT;
    GetlocaltimeB8Z(&r.regtime);
    // A refused user leaves nothing: no files, and the screens' counts as
    // the table holds them.
    auto refuse = [&] {
        sql_insert_t_ctrl_log(uid, CTRL_USER_ADD, CTRLTXT_ADD_USER_NET_FAIL);
        answerRegist(uid, 1);
        dropReceived(templ, photo);
        menuUserReqInfoNet();
        menuDeviceControl(0, 0, 0);
    };
    // An administrator the settings cannot count is not registered: the
    // state is saved before anything is stored.
    bool adminState = (flag & USERFLAG_ADMIN) && g_tmSetEnv.admin_state != 2;
    if (adminState && !menuSaveChange([](TmSetEnv &e) { e.admin_state = 2; }))
        return refuse();
    DbUserMin u;
    minOfRec(&r, &u);
    // A face user whose template the engine refuses is no user: nobody
    // could ever be recognised as it. The template is read from
    // /mnt/data/Images/<id>, so it is moved only after the add.
    bool face = (flag & USERFLAG_FACE) != 0;
    int rc = face ? faceAdd(u, uid, 10000) : 0;
    if (rc == 0) {
        rc = addUserDatabase(&r, 1);
        // Taken by the engine but not by the database: the templates go.
        if (rc != 0 && face)
            SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_DELETE, 0, 0, sizeof u, &u);
    }
    if (rc != 0) {
        // A per-user gallery opened for the add left its folder.
        deleteUserOwnFiles(uid);
        // The state follows the users the table holds.
        if (adminState)
            menuUserUpdateEnv();
        return refuse();
    }
    sql_insert_t_ctrl_log(uid, CTRL_USER_ADD, CTRLTXT_ADD_USER_NET);
    if (adminState)
        menuSetEnv();
    // Into the user's folder as a screen enrolment leaves them: the template
    // under the id, the photo as udi0.jpg.
    char userFolder[USER_FOLDER_MAX + 1];
    if ((isPlainFile(templ, true) || isPlainFile(photo, true)) &&
        makeGenerateFilePath4User(uid, userFolder, sizeof userFolder) >= 0) {
        std::string dest = board_pathS(std::string(USER_ROOT) + "/" + userFolder);
        printf("[INFO]\t%4d:filepath for user %s = %s %s\n", __LINE__, uid, userFolder, __func__);
        if (isPlainFile(templ, true) && rename(templ.c_str(), (dest + "/" + uid).c_str()) != 0)
            printf("[INFO]\t%4d:MAIN(0):Err- move template %s: %s %s\n", __LINE__, uid, strerror(errno), __func__);
        if (isPlainFile(photo, true) && rename(photo.c_str(), (dest + "/udi0.jpg").c_str()) != 0)
            printf("[INFO]\t%4d:MAIN(0):Err- move photo %s: %s %s\n", __LINE__, uid, strerror(errno), __func__);
    }
    // Whatever could not be moved (or a card user's leftovers) goes.
    dropReceived(templ, photo);
    menuUserReqInfoNet();
    menuDeviceControl(0, 0, 0);
    answerRegist(uid, 0);
}

void menuUserDeleteNet(uint16_t len, const uint8_t *data) {
    if (g_tmSetEnv.devSWmanager != 1)
        return;
    char uid[17] = {0};
    if (data)
        memcpy(uid, data, strnlen((const char *)data, 16));
    printf("[INFO]\t%4d:MAIN(0):menu UserDelete Net %s.\n %s\n", __LINE__, uid, __func__);
    menuDeviceControl(0, 1, 2);
    SendMsgToGUI(MQ_MGUI_NOTICE, 39, 1, 0, nullptr);
    if (len != 16) {
        printf("[INFO]\t%4d:-------size != DB_MAX_USERKEY------- %s\n", __LINE__, __func__);
        SendMsgToGUI(MQ_MGUI_USER_DELETE, 1, 1, 0, nullptr);
    } else {
        int index = uid[0] ? find_ID_UserDBmin(uid, (int)strlen(uid), nullptr) : -1;
        if (index >= 0) {
            if (deleteUserDatabase(index, 2, 1) != 0) {
                SendMsgToGUI(MQ_MGUI_USER_DELETE, 1, 1, 0, nullptr);
            } else {
                SendMsgToGUI(MQ_MGUI_USER_DELETE, 1, 0, 16, data);
                menuUserUpdateEnv();
                menuUserReqInfoNet();
            }
        }
    }
    menuDeviceControl(0, 0, 0);
}

void menuUserDeleteAllNet(int userClass) {
    if (g_tmSetEnv.devSWmanager != 1 || userClass < 0 || userClass > 4)
        return;
    menuDeviceControl(0, 1, 2);
    SendMsgToGUI(MQ_MGUI_NOTICE, 39, 0, 0, nullptr);
    GetlocaltimeB6Z(&g_tmSystem.last_user_time);
    bool menuOpen = sm_getUserMenuStatus() > 0;
    if (userClass == 3) {
        if (!menuOpen) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE);
            sleepMs(100);
        }
        resetUserDatabase();
        sleepMs(100);
        if (!menuOpen) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_INIT);
            sleepMs(400);
        }
    } else {
        if (menuOpen) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_INIT);
            sleepMs(400);
        }
        delete_AllUsertypeUserDatabaseOne2N(userClass, 1);
        sleepMs(100);
        if (menuOpen) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE);
            sleepMs(100);
        }
        delete_AllUsertypeUserDatabaseOne2One(userClass, 1);
        sleepMs(100);
        initialUserDatabase();
    }
    menuUserUpdateEnv();
    menuUserReqInfoNet();
    int32_t cls = userClass;
    SendMsgToGUI(MQ_MGUI_NET_USER_DELETE_ALL, 0, (uint8_t)g_tmSystem.admin_total, sizeof cls, &cls);
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    menuDeviceControl(0, 0, 0);
    sql_ctrl_log_delete_all(nullptr, userClass, 1);
}

// ---- Synchronisation ------------------------------------------------------------------------

static void infoOfUser(info_s *info, const DbUserMin *u, bool withMark) {
    memset(info, 0, sizeof *info);
    info->NO = u->NO;
    info->admin = (u->FLAG_USER & USERFLAG_ADMIN) ? 1 : 0;
    info->visitor = (u->FLAG_USER & USERFLAG_LEVEL) ? 1 : 0;
    info->authMethod = authMethodOfFlag(u->FLAG_USER);
    if (withMark)
        info->MARK = u->MARK;
    memcpy(info->UID, u->UID, sizeof info->UID);
    memcpy(info->CARD, u->CARD, sizeof info->CARD);
    memcpy(info->IMAGE, u->IMAGE, sizeof info->IMAGE);
}

void netNewUserCount(void) {
    int32_t n = (int32_t)g_tmSystem.newuser_total;
    if (n != 0)
        SendMsgToGUI(MQ_MGUI_NET_NEW_USER_COUNT, 0, 0, sizeof n, &n);
}

void netNewLogCount(void) {
    int32_t n = sql_select_newlog_count();
    if (n > 0)
        SendMsgToGUI(MQ_MGUI_NET_NEW_LOG_COUNT, 0, 0, sizeof n, &n);
}

void getNewUser_forNet(void) {
    DbUserMin u;
    if (find_new_UserDBmin(0, &u) < 0)
        return;
    info_s info;
    infoOfUser(&info, &u, false);
    SendMsgToGUI(MQ_MGUI_NET_NEW_USER, 0, 0, sizeof info, &info);
}

void sendOkNewUser_forNet(uint16_t len, const uint8_t *data) {
    if (!data || len < 8)
        return;
    int32_t no = rd32(data + 4);
    printf("[INFO]\t%4d:MAIN(0):MARK update user no: %d\n %s\n", __LINE__, no, __func__);
    if (find_NO_UserDBmin(no, nullptr) < 0)
        return;
    updateUserDatabaseMark(no, USER_MARK_SENT);
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
}

void resendUser_forNet(uint8_t p1, uint16_t len, const uint8_t *data) {
    (void)p1;
    char uid[17] = {0};
    if (data && len)
        memcpy(uid, data, strnlen((const char *)data, len < 16 ? len : 16));
    DbUserMin u;
    if (!uid[0] || find_ID_UserDBmin(uid, (int)strlen(uid), &u) < 0)
        return;
    updateUserDatabaseMark(u.NO, USER_MARK_NEW);
}

// The oldest unsent row of the event log as the link carries it.
static int oldestUnsentLog(GUI_LOGDATA *out) {
    uint8_t r[NEWLOG_RECORD_SIZE];
    if (sql_get_newlog(1, r) != 1)
        return -1;
    memset(out, 0, sizeof *out);
    memcpy(&out->NO, r, 4);
    memcpy(&out->time, r + 4, sizeof out->time);
    memcpy(out->UID, r + 10, sizeof out->UID);
    out->MODE = r[28];
    out->MATCHING_TYPE = r[29];
    out->granted = r[31] == 1 ? 1 : 0;
    out->ATT = r[32];
    memcpy(out->THUMB, r + 33, sizeof out->THUMB);
    out->ATTCOUNT = r[65];
    return 0;
}

void getNewLog_forNet(void) {
    GUI_LOGDATA row;
    if (oldestUnsentLog(&row) == 0)
        SendMsgToGUI(MQ_MGUI_GET_NEW_LOG, 0, 0, sizeof row, &row);
}

void sendOkNewLog_forNet(uint16_t len, const uint8_t *data) {
    if (!data || len < 4)
        return;
    uint32_t no = (uint32_t)rd32(data);
    sql_update_log_index(no, no, 1);
}

void getUserData_forNet(uint16_t len, const uint8_t *data) {
    int32_t index = (data && len >= 4) ? rd32(data) : -1;
    info_s info;
    memset(&info, 0, sizeof info);
    DbUserMin u;
    // A negative index is past the end as well: an all-zero record.
    if (index >= 0 && find_index_UserDBmin(index, &u) >= 0)
        infoOfUser(&info, &u, true);
    SendMsgToGUI(MQ_MGUI_NET_USER_DATA, 0, 0, sizeof info, &info);
}
