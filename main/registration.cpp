// Registration, change, search and deletion of users from the screens.
#include "registration.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "access.h"
#include "ctrllog.h"
#include "guilink.h"
#include "menu.h"
#include "msgqserver.h"
#include "settings.h"
#include "system.h"
#include "term/tmtime.h"
#include "term/userdir.h"
#include "userdb.h"
#include "usertable.h"

#define CARD_USED_MARK 0x40   // g_cardUser_min byte 43: the card read belongs to a user
#define ID_TEXT_MAX 127

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

// A card or face read while a menu waits.
static void menuAuthInput(int cmd, const char *id, int length) {
    if (cmd == MQ_AUTH_CARD)
        menuCardUserDataAck(id, length);
    else
        menuUserFaceDataAck(id, length);
}

// The access decision hands menu reads to us from the first moment on.
static struct AttachMenuInput {
    AttachMenuInput() { g_menuAuthInput = menuAuthInput; }
} s_attachMenuInput;

// ---- Mappings ----------------------------------------------------------------

uint8_t userFlagOfGui(uint8_t level, uint8_t method) {
    static const uint8_t kMethod[5] = {0x08, 0x01, 0x09, 0x29, 0x31};
    uint8_t f = level == 1 ? USERFLAG_ADMIN : level == 0 ? 0 : USERFLAG_LEVEL;
    if (method < 5)
        f |= kMethod[method];
    return f;
}

uint8_t guiLevelOfFlag(uint8_t flag) {
    if (flag & USERFLAG_ADMIN)
        return 1;
    return (flag & USERFLAG_LEVEL) ? 2 : 0;
}

uint8_t guiMethodOfFlag(uint8_t flag) {
    if ((flag & 0x11) == 0x11)
        return 4;
    if (flag & USERFLAG_FACE_AND_CARD)
        return 3;
    if (!(flag & USERFLAG_CARD))
        return 1;
    return (flag & USERFLAG_FACE) ? 2 : 0;
}

uint8_t userTypeOfFlag(uint8_t flag) { return (flag & USERFLAG_LEVEL) ? USER_TYPE_RESTRICTED : USER_TYPE_GENERAL; }

uint8_t faceThresholdOfLevel(void) {
    static const uint8_t kThreshold[3] = {86, 87, 88};
    // A level outside the table would read past it: the strictest level.
    uint8_t level = g_tmSetEnv.face_level;
    return kThreshold[level <= 2 ? level : 2];
}

void guiUserTake(_gui_user_ *out, uint16_t len, const uint8_t *data) {
    memset(out, 0, sizeof *out);
    if (data && len)
        memcpy(out, data, len < sizeof *out ? len : sizeof *out);
}

int guiUserId(const char field[16], char out[17]) {
    size_t n = strnlen(field, 16);
    memcpy(out, field, n);
    out[n] = 0;
    return (int)n;
}

int registIdUsable(const char *id) {
    if (!id || !id[0])
        return -1;
    return file_checkUserId(id, (int)strlen(id)) == 0 ? 0 : -1;
}

// ---- Answers -------------------------------------------------------------------

void menuUserReqInfoP1(uint8_t p1) {
    TmSystem &s = g_tmSystem;
    USER_COUNT c;
    c.user_total = (int32_t)s.user_total;
    c.admin_total = (int32_t)s.admin_total;
    c.newuser_total = (int32_t)s.newuser_total;
    c.type23_total = (int32_t)s.type23_total;
    c.face_total = (int32_t)s.face_total;
    c.card_total = (int32_t)s.card_total;
    c.face_or_card_total = (int32_t)s.face_or_card_total;
    c.face_and_card_total = (int32_t)s.face_and_card_total;
    c.flag04_total = (int32_t)s.flag04_total;
    c.zero = 0;
    SendMsgToGUI(MQ_MGUI_USER_REQ_INFO, p1, 0, sizeof c, &c);
}

void menuUserReqInfo(void) { menuUserReqInfoP1(0); }

// An administrator makes the state 2 at once (saved, snapshot sent). false
// when the disk did not take it: nothing changed.
static bool adminStateForNewAdmin(uint8_t flag) {
    if (!(flag & USERFLAG_ADMIN) || g_tmSetEnv.admin_state == 2)
        return true;
    if (!menuSaveChange([](TmSetEnv &e) { e.admin_state = 2; }))
        return false;
    menuSetEnv();
    return true;
}

static void fillGuiUser(_gui_user_ *g, const DbUserMin *u) {
    memset(g, 0, sizeof *g);
    g->level = guiLevelOfFlag(u->FLAG_USER);
    g->method = guiMethodOfFlag(u->FLAG_USER);
    g->accessRight = u->TYPE == USER_TYPE_RESTRICTED ? 1 : 0;
    g->autoIdLow = (uint8_t)u->autoId;
    g->UID_TYPE = u->UID_TYPE;
    memcpy(g->UID, u->UID, sizeof g->UID);
    memcpy(g->UID2, u->UID, sizeof g->UID2);
}

void menuUserInforAck_for(int code, int kind, int notFound, const DbUserMin *user) {
    if (notFound || !user) {
        sleepMs(1000);
        SendMsgToGUI(code, (uint8_t)kind, 1, 0, nullptr);
    } else {
        _gui_user_ g;
        fillGuiUser(&g, user);
        SendMsgToGUI(code, (uint8_t)kind, 0, sizeof g, &g);
    }
    g_tmSystem.menu_sequence = MENUSEQ_NONE;
}

// ---- Face enrolment start and id check -------------------------------------------

void menuUserRegistFaceStart(uint8_t kind, uint16_t len, const uint8_t *data) {
    _gui_user_ g;
    guiUserTake(&g, len, data);
    if (g_tmSystem.user_total >= USER_MAX)
        return;
    if (g_tmSystem.face_total > FACE_USER_MAX - 1 && (g.method == 1 || g.method == 2)) {
        SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 12, 0, 0, nullptr);
        return;
    }
    char uid[17];
    int n = guiUserId(g.UID, uid);
    // term_facecam makes the user's folders from this id: one it cannot
    // take is answered as an id that cannot be used.
    if (registIdUsable(uid) != 0) {
        printf("[INFO]\t%4d:MAIN(0):Err- enrol id refused %s\n", __LINE__, __func__);
        SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 15, 0, 0, nullptr);
        return;
    }
    if (find_ID_UserDBmin(uid, n, nullptr) >= 0) {
        SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 15, 0, 0, nullptr);
        return;
    }
    DbUserMin rec;
    memset(&rec, 0, sizeof rec);
    rec.FLAG_USER = userFlagOfGui(g.level, g.method);
    memcpy(rec.UID, g.UID, 13);
    if (g.method == 2 || g.method == 3)
        memcpy(rec.CARD, g_cardUser_min.CARD, sizeof rec.CARD);
    rec.TYPE = userTypeOfFlag(rec.FLAG_USER);
    int cmd;
    switch (kind) {
    case 0:
        g_tmSystem.faceHold = 8;
        cmd = MQ_MCAM_FACE_ENROLL_START;
        break;
    case 1: cmd = MQ_MCAM_FACE_GLASSES_START; break;
    case 2: cmd = MQ_MCAM_FACE_VIEW_TOGGLE; break;
    default: return;
    }
    SendMsgToID(MSGQ_ID_FACECAM, cmd, 0, 0, sizeof rec, &rec);
}

void menuUserUIDCheckDuplicate(int cmd, uint16_t len, const uint8_t *id) {
    (void)cmd;
    char text[ID_TEXT_MAX + 1] = {0};
    size_t n = 0;
    if (id && len) {
        n = strnlen((const char *)id, len < ID_TEXT_MAX ? len : ID_TEXT_MAX);
        memcpy(text, id, n);
    }
    if (n < 6 || n > 11) {
        SendMsgToGUI(MQ_MGUI_USER_UID_CHECK, 2, 0, 0, nullptr);
        return;
    }
    DbUserMin u;
    if (find_ID_UserDBmin(text, (int)n, &u) < 0) {
        SendMsgToGUI(MQ_MGUI_USER_UID_CHECK, 0, 0, 0, nullptr);
        return;
    }
    sleepMs(1000);
    SendMsgToGUI(MQ_MGUI_USER_UID_CHECK, 1, (u.FLAG_USER & USERFLAG_ADMIN) ? 1 : 0, 0, nullptr);
}

// ---- Registration and change ---------------------------------------------------------

void menuUserRegistSave(uint16_t len, const uint8_t *data) {
    if (g_tmSystem.user_total >= USER_MAX) {
        SendMsgToGUI(MQ_MGUI_USER_REGIST_SAVE, 2, 0, 0, nullptr);
        return;
    }
    _gui_user_ g;
    guiUserTake(&g, len, data);
    char uid[17];
    guiUserId(g.UID, uid);
    // The id names the user's folders: refused before any path is built.
    if (registIdUsable(uid) != 0) {
        printf("[INFO]\t%4d:MAIN(0):Err- user id refused %s\n", __LINE__, __func__);
        SendMsgToGUI(MQ_MGUI_USER_REGIST_SAVE, 1, 0, 0, nullptr);
        return;
    }
    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, g.UID, sizeof r.UID);
    uint8_t level = userFlagOfGui(g.level, 0xFF);
    // An administrator the settings cannot count is not registered.
    if (!adminStateForNewAdmin(level)) {
        SendMsgToGUI(MQ_MGUI_USER_REGIST_SAVE, 1, 0, 0, nullptr);
        return;
    }
    uint8_t flag = userFlagOfGui(g.level, g.method);
    bool withCard = g.method == 0 || g.method == 2 || g.method == 3;
    if (!withCard) {
        r.CARD_TYPE = USER_CARD_TYPE_NONE;
        memcpy(r.CARD, g.UID, 13);
    } else {
        if (g_cardUser_min.reserved43 == CARD_USED_MARK) {
            printf("[INFO]\t%4d:DB_MARK_DUPLICATE g_cardUser_min.no = %d %s\n", __LINE__, g_cardUser_min.NO,
                   __func__);
            int index = find_NO_UserDBmin(g_cardUser_min.NO, nullptr);
            bool deleted = index >= 0 && deleteUserDatabase(index, 1, 1) == 0;
            r.NO = deleted ? 0 : g_cardUser_min.NO;
            // Taken over once: a later save must not delete or reuse that user again.
            g_cardUser_min.reserved43 = 0;
            menuUserUpdateEnv();
            menuUserReqInfo();
            if (!adminStateForNewAdmin(flag)) {
                SendMsgToGUI(MQ_MGUI_USER_REGIST_SAVE, 1, 0, 0, nullptr);
                return;
            }
        }
        memcpy(r.CARD, g_cardUser_min.CARD, 13);
        r.CARD_TYPE = USER_CARD_TYPE_NONE;
    }
    r.FLAG_USER = flag;
    r.TYPE = userTypeOfFlag(flag);
    if (flag & USERFLAG_FACE) {
        memcpy(r.IMAGE, g.IMAGE, sizeof r.IMAGE);
        r.vx.personalInfo.thresholdValue = faceThresholdOfLevel();
    }
    int autoId = find_userCnt();
    r.autoId = (uint16_t)(autoId > 0 ? autoId : 0);
    r.MARK = USER_MARK_NEW;
    GetlocaltimeB8Z(&r.regtime);
    int rc = addUserDatabase(&r, 1);
    // The card read belongs to this user now; the next enrolment reads its own.
    if (rc == 0 && withCard)
        memset(&g_cardUser_min, 0, sizeof g_cardUser_min);
    sql_insert_t_ctrl_log(uid, CTRL_USER_ADD, CTRLTXT_ADD_USER);
    SendMsgToGUI(MQ_MGUI_USER_REGIST_SAVE, rc == 0 ? 0 : 1, 0, 0, nullptr);
    menuUserReqInfo();
}

void menuUserChangeSave(uint16_t len, const uint8_t *data) {
    _gui_user_ g;
    guiUserTake(&g, len, data);
    char uid[17], oldUid[17];
    guiUserId(g.UID, uid);
    guiUserId(g.UID2, oldUid);
    printf("[INFO]\t%4d:MAIN(0):Change %d,%d,%d, %s.\n %s\n", __LINE__, g.level, g.method, g.accessRight, uid,
           __func__);
    DbUserRec r;
    if (!oldUid[0] || get_UID_UserDB(oldUid, &r) < 0) {
        SendMsgToGUI(MQ_MGUI_USER_CHANGE_SAVE, 1, 0, 0, nullptr);
        return;
    }
    if (registIdUsable(uid) != 0) {
        printf("[INFO]\t%4d:MAIN(0):Err- user id refused %s\n", __LINE__, __func__);
        SendMsgToGUI(MQ_MGUI_USER_CHANGE_SAVE, 1, 0, 0, nullptr);
        return;
    }
    int oldNo = r.NO;
    memset(r.UID, 0, sizeof r.UID);
    memcpy(r.UID, g.UID, sizeof r.UID);
    if (!(r.FLAG_USER & USERFLAG_CARD)) {
        memset(r.CARD, 0, sizeof r.CARD);
        memcpy(r.CARD, g.UID, sizeof r.CARD);
        r.TYPE = g.accessRight ? USER_TYPE_RESTRICTED : USER_TYPE_GENERAL;
        // The face templates follow the id: new id, FLAG, previous id in
        // the card field.
        DbUserMin moved;
        memset(&moved, 0, sizeof moved);
        memcpy(moved.UID, g.UID, sizeof moved.UID);
        moved.FLAG_USER = r.FLAG_USER;
        memcpy(moved.CARD, g.UID2, sizeof moved.CARD);
        moved.CARD_TYPE = r.CARD_TYPE;
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_UPDATE, 0, 0, sizeof moved, &moved);
    } else if (strncmp(g_cardUser_min.CARD, g.UID, sizeof g.UID) == 0) {
        memcpy(r.CARD, g_cardUser_min.CARD, sizeof r.CARD);
        r.CARD_TYPE = g_cardUser_min.CARD_TYPE;
    }
    GetlocaltimeB8Z(&r.regtime);
    r.MARK = USER_MARK_NEW;
    sleepMs(300);
    // Only the old row goes: the face files now belong to the new id.
    int index = find_NO_UserDBmin(oldNo, nullptr);
    if (index >= 0 && deleteUserDatabase(index, 0, 0) == 0)
        r.NO = 0;
    int rc = addUserDatabase(&r, 0);
    sql_insert_t_ctrl_log(uid, CTRL_USER_CHANGE, CTRLTXT_CHANGE_USER);
    SendMsgToGUI(MQ_MGUI_USER_CHANGE_SAVE, rc == 0 ? 0 : 1, 0, 0, nullptr);
    menuUserReqInfo();
}

// ---- Deletion ----------------------------------------------------------------------------

void menuUserDelete(uint16_t len, const uint8_t *data) {
    char uid[17] = {0};
    if (data && len)
        memcpy(uid, data, strnlen((const char *)data, len < 16 ? len : 16));
    printf("[INFO]\t%4d:MAIN(0):menu UserDelete %s.\n %s\n", __LINE__, uid, __func__);
    uint8_t echo[16] = {0};
    if (len != 16) {
        SendMsgToGUI(MQ_MGUI_USER_DELETE, 0, 1, 0, nullptr);
        return;
    }
    memcpy(echo, data, 16);
    int index = uid[0] ? find_ID_UserDBmin(uid, (int)strlen(uid), nullptr) : -1;
    if (index < 0) {
        SendMsgToGUI(MQ_MGUI_USER_DELETE, 0, 1, 0, nullptr);
        menuUserReqInfo();
        return;
    }
    if (deleteUserDatabase(index, 1, 1) != 0) {
        SendMsgToGUI(MQ_MGUI_USER_DELETE, 0, 1, 0, nullptr);
        return;
    }
    SendMsgToGUI(MQ_MGUI_USER_DELETE, 0, 0, sizeof echo, echo);
    menuUserUpdateEnv();
    menuUserReqInfo();
}

void menuUserDeleteAll(int userClass) {
    if (userClass < 0 || userClass > 4)
        return;
    GetlocaltimeB6Z(&g_tmSystem.last_user_time);
    if (userClass == 3) {
        resetUserDatabase();
    } else {
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_INIT);
        sleepMs(400);
        delete_AllUsertypeUserDatabaseOne2N(userClass, 1);
        SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE);
        sleepMs(100);
        delete_AllUsertypeUserDatabaseOne2One(userClass, 1);
        initialUserDatabase();
    }
    menuUserUpdateEnv();
    menuUserReqInfo();
    int32_t cls = userClass;
    SendMsgToGUI(MQ_MGUI_USER_DELETE_ALL, 0, (uint8_t)g_tmSystem.admin_total, sizeof cls, &cls);
    g_tmSystem.flagControl.fetch_or(FLAGCTRL_SYNC_PENDING);
    sql_ctrl_log_delete_all(nullptr, userClass, 0);
}

// ---- Searches --------------------------------------------------------------------------

void menuUserInfo_for(int cmd, uint8_t kind, uint16_t len, const uint8_t *id) {
    int code = cmd + 1000;
    bool info = cmd == MQ_GUI_USER_INFO;
    if (kind == 0) {
        g_tmSystem.menu_sequence = info ? MENUSEQ_INFO_FACE : MENUSEQ_FIND_FACE;
        return;
    }
    if (kind == 1) {
        g_tmSystem.menu_sequence = info ? MENUSEQ_INFO_CARD : MENUSEQ_FIND_WAIT;
        return;
    }
    if (kind > 4) {
        menuUserInforAck_for(code, kind, 1, nullptr);
        return;
    }
    char text[17] = {0};
    size_t n = 0;
    // A search without an id has no payload at all (a null pointer).
    if (id && len) {
        n = strnlen((const char *)id, len < 16 ? len : 16);
        memcpy(text, id, n);
    }
    if (n == 0) {
        SendMsgToGUI(code, kind, 1, 0, nullptr);
        g_tmSystem.menu_sequence = MENUSEQ_NONE;
        return;
    }
    DbUserMin u;
    bool found = find_ID_UserDBmin(text, (int)n, &u) >= 0;
    menuUserInforAck_for(code, kind, found ? 0 : 1, found ? &u : nullptr);
}

void menuUserInfo_forFace(int cmd) {
    (void)cmd;
    g_tmSystem.menu_sequence = MENUSEQ_INFO_FACE;
}

// Shared by the card and the face read: the id is a card string or a user id.
static void menuReadAck(const char *id, int length, bool face) {
    char key[17] = {0};
    if (id && length > 0)
        memcpy(key, id, strnlen(id, length < 16 ? (size_t)length : 16));
    int n = (int)strlen(key);
    uint8_t seq = g_tmSystem.menu_sequence;
    printf("g_tmSystem.menu_sequence -----%d\n", seq);
    DbUserMin owner;
    int ret = n ? (face ? find_ID_UserDBmin(key, n, &owner) : find_CardID_UserDBmin(key, n, &owner)) : -1;
    if (seq == MENUSEQ_ENROL) {
        if (ret < 0) {
            memset(&g_cardUser_min, 0, sizeof g_cardUser_min);
            memcpy(g_cardUser_min.CARD, key, sizeof g_cardUser_min.CARD);
            if (face)
                memcpy(g_cardUser_min.UID, key, sizeof g_cardUser_min.UID);
            g_loginUser_min = g_cardUser_min;
            printf(face ? "[INFO]\t%4d:----menuUserFaceDataAck - success \n %s\n"
                        : "[INFO]\t%4d:----menuCardUserDataAck - success \n %s\n",
                   __LINE__, __func__);
        } else {
            g_cardUser_min = owner;
            g_cardUser_min.reserved43 = CARD_USED_MARK;
            printf(face ? "[INFO]\t%4d:----menuUserFaceDataAck - Duplicate \n %s\n"
                        : "[INFO]\t%4d:----menuCardUserDataAck - Duplicate \n %s\n",
                   __LINE__, __func__);
        }
        uint8_t card[16] = {0};
        memcpy(card, key, 16);
        SendMsgToGUI(MQ_MGUI_CARD_REGIST, ret < 0 ? 0 : 1, 0, sizeof card, card);
        g_tmSystem.menu_sequence = MENUSEQ_NONE;
        return;
    }
    if (ret >= 0)
        g_cardUser_min = owner;
    printf("[INFO]\t%4d:ret = %d , g_tmSystem.menu_sequence = %d\n %s\n", __LINE__, ret, seq, __func__);
    if (seq == MENUSEQ_INFO_FACE)
        menuUserInforAck_for(MQ_MGUI_USER_INFO, 0, ret < 0, ret < 0 ? nullptr : &owner);
    else if (seq == MENUSEQ_INFO_CARD)
        menuUserInforAck_for(MQ_MGUI_USER_INFO, 1, ret < 0, ret < 0 ? nullptr : &owner);
    g_tmSystem.menu_sequence = MENUSEQ_NONE;
}

void menuCardUserDataAck(const char *card, int length) { menuReadAck(card, length, false); }

void menuUserFaceDataAck(const char *uid, int length) { menuReadAck(uid, length, true); }

// ---- Administrators, counters, reset -----------------------------------------------------

void menuGetAdminUser(void) {
    // A frame carries at most 65,535 payload bytes.
    static const int kMaxEntries = 65535 / GUI_USER_SIZE;
    int n = (int)g_tmSystem.admin_total;
    if (n <= 0) {
        SendMsgToGUI(MQ_MGUI_ADMIN_LIST, 0, 0, 0, nullptr);
        return;
    }
    if (n > kMaxEntries)
        n = kMaxEntries;
    static _gui_user_ list[65535 / GUI_USER_SIZE];
    int count = 0;
    for (int k = 0; k < n; k++) {
        DbUserMin u;
        if (find_admin_UserDBmin(k, &u) < 0)
            continue;
        fillGuiUser(&list[count], &u);
        list[count].rsv3 = u.UID_TYPE;
        count++;
    }
    SendMsgToGUI(MQ_MGUI_ADMIN_LIST, 0, (uint8_t)count, (uint16_t)(count * GUI_USER_SIZE), list);
}

void menuItemReset(void) {
    g_tmSystem.menu_sequence = MENUSEQ_NONE;
    memset(&g_cardUser_min, 0, sizeof g_cardUser_min);
}

void userDbUserMin(void) {}
