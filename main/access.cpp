// Access decision: card and face events become a door command, the result
// record on the GUI link, the event-log row and the prompts.
#include "access.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "eventlog.h"
#include "guilink.h"
#include "msgqserver.h"
#include "settings.h"
#include "system.h"
#include "term/facecmd.h"
#include "term/gpio.h"
#include "term/shm.h"
#include "term/tmtime.h"
#include "usertable.h"

info_s tinfo;
DbUserMin g_loginUser_min;
DbUserMin g_cardUser_min;
uint8_t nt[CARD_RECORD_SIZE];
MenuAuthInput g_menuAuthInput = nullptr;

// Longer than the slowest link command before a menu-state frame (the
// camera start's 3.1 s wait and an LED ramp), with room for a loaded host.
static const int kLinkCatchUpMs = 8000;

#define VX_WORK_BYTE 303   // 1 after a face grant, 2 after a card grant

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

static uint8_t *vxByte(DbUserMin *u, int k) { return (uint8_t *)&u->vx + k; }

static faceaBlock *faceBlock(void) { return (faceaBlock *)sm_getSharedFaceaAddress(); }
static sCommon *commonArea(void) { return (sCommon *)sm_getSharedCommonAddress(); }

static void clearEventFlags(uint16_t bits) { g_tmSystem.eventFlags &= (uint16_t)~bits; }

// Copies a text field bounded by both widths, NUL-padding the rest.
static void copyText(char *dst, size_t dstSize, const char *src, size_t srcSize) {
    size_t n = strnlen(src, srcSize);
    if (n > dstSize)
        n = dstSize;
    memset(dst, 0, dstSize);
    memcpy(dst, src, n);
}

void makeCardString(const uint8_t *r, char out[CARD_STRING_LEN + 1]) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 5; i++) {
        out[i * 2] = hex[r[7 + i] >> 4];
        out[i * 2 + 1] = hex[r[7 + i] & 0x0F];
    }
    out[10] = hex[r[12] >> 4];
    out[11] = 0;
}

uint8_t authMethodOfFlag(uint8_t flag) {
    if ((flag & 0x11) == 0x11)
        return 4;
    if (flag & 0x20)
        return 3;
    if ((flag & 0x08) && (flag & 0x01))
        return 2;
    if (flag & 0x08)
        return 0;
    return 1;
}

int CheckDoorOpen(void) {
    if (g_tmSetEnv.devDoorOn != 1)
        return -1;
    uint8_t ws = g_tmSystem.mode_workState;
    switch (g_tmSetEnv.door_open_set) {
    case 0:
        printf("/n/n -------------------------- g_tmSetEnv.door_open_set == 0 : RET_SUCC  -----------------------\n");
        return 0;
    case 1:
        printf("/n/n -------------------------- g_tmSetEnv.door_open_set == 1 -----------------------\n");
        if (ws == 1 || ws == 4) {
            printf("-------------------------- TM_WORK_IN || TM_WORK_IN_DUTY : RET_SUCC -----------------------\n");
            return 0;
        }
        return -1;
    case 2:
        printf("/n/n -------------------------- g_tmSetEnv.door_open_set == 2 -----------------------\n");
        if (ws == 2 || ws == 3) {
            printf("-------------------------- TM_WORK_OUT || TM_WORK_OUT_DUTY : RET_SUCC -----------------------\n");
            return 0;
        }
        return -1;
    default:
        return -1;
    }
}

int getCountDayofWeek(int weekday, const UserVx *vx, uint8_t out[40]) {
    // TimeB8 weekday 0 is Sunday; the blob keeps Monday first.
    int day;
    if (weekday >= 1 && weekday <= 6)
        day = weekday - 1;
    else if (weekday == 0)
        day = 6;
    else
        return 0;
    memcpy(out, vx->windows[day], 40);
    return vx->dayWindows[day];
}

// -1 when now (to the minute) is later than the expiry, else 0.
static int expiryPassed(const UserVx *vx, const TimeB8 *now) {
    int nowv[5] = {now->year - 2000, now->month, now->day, now->hour, now->minute};
    for (int i = 0; i < 5; i++) {
        if (nowv[i] != vx->expiry[i])
            return nowv[i] > vx->expiry[i] ? -1 : 0;
    }
    return 0;
}

int SendAuthMsgToGUI(int kind, const DbUserMin *user) {
    uint8_t mode = g_tmSetEnv.dev_mode;
    if (mode == 0) {
        if (g_tmSystem.mode_workState == 1)
            SendMsgTo_alsaPlay(11, 0);
    } else if (mode == 2) {
        return 0;
    }
    if (CheckDoorOpen() != 0)
        return 0;
    bool open = false;
    if (user->vx.timeRule == 0) {
        open = true;
    } else {
        TimeB8 now;
        GetlocaltimeB8Z(&now);
        bool anyWindow = false;
        for (int d = 0; d < 7; d++)
            anyWindow |= user->vx.dayWindows[d] != 0;
        if (!anyWindow) {
            open = expiryPassed(&user->vx, &now) == 0;
        } else {
            uint8_t win[40];
            int n = getCountDayofWeek(now.weekday, &user->vx, win);
            if (n > 10)
                n = 10;
            int minute = now.hour * 60 + now.minute;
            for (int i = 0; i < n && !open; i++)
                open = CheckMinutesOntime(minute, win + i * 4) == 0;
        }
    }
    if (open)
        SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr);
    return 0;
}

void menuDeviceControl(uint8_t ledMode, uint8_t cardHold, uint8_t faceHold) {
    if (g_tmSystem.deviceControl != ledMode) {
        g_tmSystem.deviceControl = ledMode;
        SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 1, ledMode, 0, nullptr);
    }
    g_tmSystem.cardHold = cardHold;
    if (g_tmSystem.faceHold != faceHold) {
        g_tmSystem.faceHold = faceHold;
        sCommon *c = commonArea();
        if (c) {
            sm_st32(&c->recogHold, faceHold);
            if (faceHold == 0)
                memset(c->lastRecogUid, 0, sizeof c->lastRecogUid);
        }
    }
}

void menuResultEnded(void) {
    if (g_tmSystem.faceHold != 1) {
        menuDeviceControl(0, 0, 0);
        return;
    }
    // recogHold and lastRecogUid stay: the repeat suppression of the granted
    // face lasts until it leaves or the result's time runs out.
    g_tmSystem.faceHold = 0;
    menuDeviceControl(0, 0, 0);
}

void ResetRfidFlag(void) {
    uint16_t before = g_tmSystem.eventFlags.fetch_and((uint16_t)~(EVF_FACE | EVF_CARD | EVF_FACE_WAIT | EVF_8000));
    if (before & EVF_KEEP_HOLD)
        return;
    if (g_tmSystem.deviceControl != 0) {
        g_tmSystem.deviceControl = 0;
        SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 1, 0, 0, nullptr);
    }
    g_tmSystem.cardHold = 0;
    if (g_tmSystem.faceHold) {
        g_tmSystem.faceHold = 0;
        sCommon *c = commonArea();
        if (c) {
            sm_st32(&c->recogHold, 0);
            memset(c->lastRecogUid, 0, sizeof c->lastRecogUid);
        }
    }
}

int CheckCameraSave(int auth) {
    switch (g_tmSetEnv.thumb_mode) {
    case 0: return auth == 1 ? 0 : -1;
    case 1: return auth == 0 ? 0 : -1;
    case 2: return 0;
    default: return -1;
    }
}

// The row filter shared by the three writers; true when the row is written.
static bool logFilter(int auth, bool mealActive) {
    uint8_t mode = g_tmSetEnv.dev_mode;
    if (mode == 1)
        return true;
    if (g_tmSetEnv.att_nolog_state0 && g_tmSystem.mode_workState == 0)
        return false;
    if (g_tmSetEnv.no_log_refused && auth == 0)
        return false;
    if (mode == 2 && auth == 1 && mealActive)
        return false;
    return true;
}

static uint8_t matchingType(uint8_t flag, bool cardWriter) {
    if ((flag & 0x11) == 0x11)
        return 5;
    if (flag & 0x20)
        return 4;
    if (flag & 0x08)
        return (flag & 0x01) ? 3 : 1;
    if (cardWriter)
        return (flag & 0x01) ? 2 : 1;
    return 2;
}

static void fillRow(UserLogRow &row, const DbUserMin *u, int auth, uint8_t matching) {
    memset(&row, 0, sizeof row);
    GetlocaltimeB6Z(&row.time);
    memcpy(row.UID, u->UID, sizeof row.UID);
    row.CARD_TYPE = u->CARD_TYPE;
    row.TYPE = u->TYPE;
    row.MODE = g_tmSystem.mode_workState;
    row.MATCHING_TYPE = matching;
    row.ATT = g_tmSetEnv.dev_mode;
    row.AUTH = (uint8_t)auth;
    row.MANAGER = 0;
    row.ATTCOUNT = 0;
}

static void sendLogEvent(const UserLogRow &row) {
    GUI_LOGDATA d;
    memset(&d, 0, sizeof d);
    d.granted = row.AUTH == 1;
    d.MATCHING_TYPE = row.MATCHING_TYPE;
    d.time = row.time;
    d.MODE = row.MODE;
    memcpy(d.UID, row.UID, sizeof d.UID);
    memcpy(d.THUMB, row.THUMB, sizeof d.THUMB);
    SendMsgToGUI(MQ_MGUI_LOG_EVENT, 0, 0, sizeof d, &d);
}

static void keepPhoto(UserLogRow &row, const DbUserMin *u, int auth) {
    if (CheckCameraSave(auth) == 0 && u->eventPhoto[0]) {
        copyText(row.THUMB, sizeof row.THUMB, u->eventPhoto, sizeof u->eventPhoto);
        row.STATUS |= LOG_STATUS_PHOTO;
    }
}

int SetRfidUserLog(DbUserMin *u, int auth, uint32_t modeKey) {
    if (!logFilter(auth, g_tmSystem.mode_workState != 0))
        return 0;
    UserLogRow row;
    fillRow(row, u, auth, matchingType(u->FLAG_USER, true));
    int r = sql_insert_log(&row);
    if (g_tmSetEnv.dev_mode == 0 && g_tmSystem.mode_workState != 0)
        sendLogEvent(row);
    return r;
}

int SetFaceLog(DbUserMin *u, int auth, uint32_t modeKey) {
    if (auth == 0)
        return 0;
    if (!logFilter(auth, modeKey == 0 && g_tmSystem.mode_workState != 0))
        return 0;
    UserLogRow row;
    fillRow(row, u, auth, matchingType(u->FLAG_USER, false));
    keepPhoto(row, u, auth);
    int r = sql_insert_log(&row);
    if (g_tmSetEnv.dev_mode == 0 && g_tmSystem.mode_workState != 0)
        sendLogEvent(row);
    return r;
}

int SetCafeLog(DbUserMin *u, int auth, uint32_t key, char source, int mealPick) {
    if (!logFilter(auth, key == 0))
        return 0;
    UserLogRow row;
    fillRow(row, u, auth, matchingType(u->FLAG_USER, false));
    if (source == '2')
        keepPhoto(row, u, auth);
    int r = sql_insert_log(&row);
    sendLogEvent(row);
    return r;
}

void SetRfidLog(void) {}

static bool cardRefused(uint8_t f) {
    return (f & 0x19) == 0x01 || (f & 0x31) == 0x31 || (f & 0x23) == 0x02;
}

int checkFlagFaceUser(int cmd) {
    uint8_t f = g_loginUser_min.FLAG_USER;
    if (cmd == MQ_AUTH_CARD)
        return cardRefused(f);
    return (f & 0x19) == 0x01 || (f & 0x29) == 0x08 || (f & 0x29) == 0x09;
}

int checkFlagFaceNCard(int cmd) { return (g_loginUser_min.FLAG_USER & 0x39) == 0x29 && cmd == MQ_AUTH_CARD; }

int checkFlag1N1(void) {
    uint8_t m = g_loginUser_min.FLAG_USER & 0x39;
    return m == 0x29 || m == 0x31;
}

int CheckVisitableTime(const DbUserMin *user, const TimeB8 *now) { return expiryPassed(&user->vx, now); }

int CheckExpired(const uint8_t bcd3[3]) {
    TimeB8 now;
    GetlocaltimeB8Z(&now);
    int y = BCDtoDecimal(bcd3[0]), m = BCDtoDecimal(bcd3[1]), d = BCDtoDecimal(bcd3[2]);
    int ny = now.year % 100;
    if (y >= ny && m >= now.month && d < now.day)
        return -1;
    return 0;
}

// The 2418/2411 pair that puts term_facecam back to normal recognition.
static void resumeRecognition(void) {
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE, 0, 0, 0, nullptr);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RECOGNIZE_START, 0, 0, 0, nullptr);
}

static void denySounds(void) {
    if (g_tmSetEnv.siren != 0)
        SendMsgTo_alsaPlay(254, 0);
    SendMsgTo_alsaPlay(3, 0);
}

static void grantCardInfo(const DbUserMin *u) {
    memset(&tinfo, 0, sizeof tinfo);
    tinfo.kind = (u->FLAG_USER & USERFLAG_ADMIN) ? 2 : 1;
    copyText(tinfo.NAME, sizeof tinfo.NAME, u->NAME, sizeof u->NAME);
    copyText(tinfo.UID, sizeof tinfo.UID, u->UID, sizeof u->UID);
    tinfo.TYPE = 0;
}

static void cardEvent(const uint8_t *p) {
    uint16_t len = msg_len(p);
    // The card string needs bytes 7 to 12 of the record.
    if (len < 13) {
        printf("[INFO]\t%4d:MAIN(0):Err-CARD(1) short record %u %s\n", __LINE__, len, __func__);
        return;
    }
    // The screen may already have closed the menu or ended the last result
    // (2003, 1905, 2001) in frames the link has not handled yet, while a slow
    // command (camera start, LED ramp) holds it: judge the card against what
    // the screen had said when the card came, not against that backlog.
    if (!guiLinkCatchUp(kLinkCatchUpMs))
        printf("[INFO]\t%4d:card judged before the GUI link caught up %s\n", __LINE__, __func__);
    memset(nt, 0, sizeof nt);
    memcpy(nt, msg_data(p), len < sizeof nt ? len : sizeof nt);
    char card[CARD_STRING_LEN + 1];
    makeCardString(nt, card);
    g_tmSystem.eventFlags |= EVF_CARD;

    if (g_tmSystem.cardHold == 1) {
        printf("[INFO]\t%4d:card ignored: result shown %s\n", __LINE__, __func__);
        clearEventFlags(EVF_CARD);
        return;
    }
    uint32_t menu = g_tmSystem.menuState;
    if (menu == 1 && g_tmSystem.menu_sequence >= 11 && g_tmSystem.menu_sequence <= 22) {
        SendMsgTo_alsaPlay(201, 0);
        if (g_menuAuthInput)
            g_menuAuthInput(MQ_AUTH_CARD, card, CARD_STRING_LEN);
        clearEventFlags(EVF_CARD);
        return;
    }
    if (menu != 0) {
        // Without a word the next person cannot tell a dropped card from a dead reader.
        printf("[INFO]\t%4d:card ignored: menu open %s\n", __LINE__, __func__);
        clearEventFlags(EVF_CARD);
        return;
    }

    SendMsgTo_alsaPlay(201, 0);
    DbUserMin &u = g_loginUser_min;
    if (find_CardID_UserDBmin(card, CARD_STRING_LEN, &u) < 0) {
        menuDeviceControl(0, 1, 0);
        g_tmSystem.authDisplay = 4;
        denySounds();
        SendMsgToGUI(MQ_MGUI_CARD_UNKNOWN, 0, 0, 0, nullptr);
    } else if (cardRefused(u.FLAG_USER)) {
        denySounds();
        SendMsgToGUI(MQ_MGUI_CARD_UNKNOWN, 0, 0, 0, nullptr);
    } else if ((u.FLAG_USER & 0x39) == 0x29 && !(u.FLAG_USER & 0x02)) {
        g_tmSystem.eventFlags |= EVF_FACE_WAIT;
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE, 0, 0, 0, nullptr);
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RECOGNIZE_START, 1, 0, sizeof u, &u);
        sleepMs(100);
        SendMsgToGUI(MQ_MGUI_FACE_CHECK, 0, 1, 0, nullptr);
        memcpy(g_cardUser_min.CARD, u.CARD, sizeof u.CARD);
    } else {
        menuDeviceControl(0, 1, 1);
        SendAuthMsgToGUI(0, &u);
        grantCardInfo(&u);
        *vxByte(&u, VX_WORK_BYTE) = 2;
        g_tmSystem.authDisplay = 8;
        SendMsgToGUI(MQ_MGUI_AUTH_RESULT, 0, 1, sizeof tinfo, &tinfo);
        SetRfidUserLog(&u, 1, g_tmSystem.modeKey);
        uint8_t m = u.FLAG_USER & 0x39;
        if (m == 0x29 || m == 0x31)
            resumeRecognition();
        SendMsgTo_alsaPlay(2, 0);
    }
    sleepMs(10);
    clearEventFlags(EVF_FACE | EVF_CARD);
}

static bool faceAloneAccepted(uint8_t f) { return (f & 0x19) == 0x01 || (f & 0x29) == 0x08 || (f & 0x29) == 0x09; }

static void faceEvent(const uint8_t *p) {
    uint8_t p2 = msg_p2(p);
    if (msg_len(p) < 4) {
        printf("[INFO]\t%4d:MAIN(0):Err-FACE(1) short score %u %s\n", __LINE__, msg_len(p), __func__);
        return;
    }
    memset(tinfo.photo, 0, sizeof tinfo.photo);
    memset(tinfo.IMAGE, 0, sizeof tinfo.IMAGE);
    memcpy(tinfo.score, msg_data(p), 4);
    int32_t score;
    memcpy(&score, tinfo.score, 4);

    // Recognised id and photo name from the face block, each bounded by
    // its field.
    DbUserMin rec;
    memset(&rec, 0, sizeof rec);
    char id[17] = {0};
    char photo[33] = {0};
    if (sm_faceaGetRecogData(&rec) == 1) {
        memcpy(id, rec.UID, 16);
        memcpy(photo, rec.eventPhoto, 32);
    }
    memcpy(tinfo.photo, photo, sizeof tinfo.photo);
    g_tmSystem.eventFlags |= EVF_FACE;
    int idLen = (int)strnlen(id, 16);
    if (p2 == 2 && sm_getFlagRecogMode() != 1)
        idLen = 0;

    if (g_tmSystem.faceHold == 1) {
        clearEventFlags(EVF_FACE);
        return;
    }
    uint32_t menu = g_tmSystem.menuState;
    if (menu == 1 && g_tmSystem.menu_sequence >= 11 && g_tmSystem.menu_sequence <= 22) {
        SendMsgTo_alsaPlay(201, 0);
        if (g_menuAuthInput)
            g_menuAuthInput(MQ_AUTH_FACE, id, idLen);
        clearEventFlags(EVF_FACE);
        return;
    }
    if (menu != 0) {
        printf("[INFO]\t%4d:face ignored: menu open %s\n", __LINE__, __func__);
        clearEventFlags(EVF_FACE);
        return;
    }

    faceaBlock *fb = faceBlock();
    if (idLen == 0) {
        if (p2 == 2) {
            SendMsgToGUI(MQ_MGUI_AUTH_FAIL, 0, 0, 0, nullptr);
        } else if (p2 == 3) {
            // Score and photo only: the names of an earlier result must not
            // go out with a stranger's photo.
            uint8_t score4[4];
            memcpy(score4, tinfo.score, 4);
            memset(&tinfo, 0, sizeof tinfo);
            memcpy(tinfo.score, score4, 4);
            memcpy(tinfo.photo, photo, sizeof tinfo.photo);
            SendMsgToGUI(MQ_MGUI_FACE_UNKNOWN, 0, 0, sizeof tinfo, &tinfo);
        } else {
            // A match without an id in the face block names nobody: nothing
            // to look up, and nothing to delete from the gallery.
            printf("[INFO]\t%4d:MAIN(0):Err-FACE(2) no user id %s\n", __LINE__, __func__);
            SendMsgToGUI(MQ_MGUI_AUTH_FAIL, 0, 0, 0, nullptr);
        }
        clearEventFlags(EVF_FACE);
        return;
    }

    DbUserMin &u = g_loginUser_min;
    int r = find_ID_UserDBminNCheckThreshold(id, idLen, score, &u);
    if (r == 0) {
        if (fb) {
            sm_st32(&fb->thumbRequest, 1);
            sm_st32(&fb->thumbBusy, 1);
            sm_st32(&fb->failFaceCount, 0);
        }
        SendMsgTo_alsaPlay(201, 0);
        uint8_t f = u.FLAG_USER;
        if (p2 == 2) {
            if (faceAloneAccepted(f)) {
                SendMsgToGUI(MQ_MGUI_AUTH_FAIL, 0, 0, 0, nullptr);
            } else {
                copyText(u.UID, sizeof u.UID, id, 16);
                copyText(u.CARD, sizeof u.CARD, id, 16);
                copyText(u.eventPhoto, sizeof u.eventPhoto, photo, 32);
                SetFaceLog(&u, 0, g_tmSystem.modeKey);
                clearEventFlags(EVF_FACE_WAIT);
                denySounds();
                SendMsgToGUI(MQ_MGUI_AUTH_FAIL, 2, 0, 0, nullptr);
                uint8_t m = f & 0x39;
                if (m == 0x29 || m == 0x31)
                    resumeRecognition();
            }
        } else {
            menuDeviceControl(0, 1, 1);
            SendAuthMsgToGUI(0, &u);
            sm_faceaWaitThumb();
            int32_t kind = (f & USERFLAG_ADMIN) ? 2 : 1;
            g_tmSystem.authDisplay = 24;
            *vxByte(&u, VX_WORK_BYTE) = 1;
            if (f & USERFLAG_FACE) {
                copyText(u.eventPhoto, sizeof u.eventPhoto, photo, 32);
                uint8_t score4[4];
                memcpy(score4, tinfo.score, 4);
                memset(&tinfo, 0, sizeof tinfo);
                tinfo.kind = kind;
                memcpy(tinfo.score, score4, 4);
                copyText(tinfo.NAME, sizeof tinfo.NAME, u.NAME, sizeof u.NAME);
                copyText(tinfo.UID, sizeof tinfo.UID, u.UID, sizeof u.UID);
                copyText(tinfo.IMAGE, sizeof tinfo.IMAGE, u.IMAGE, sizeof u.IMAGE);
                tinfo.TYPE = u.TYPE;
                if (g_tmSetEnv.face_hide_photo != 1)
                    copyText(tinfo.photo, sizeof tinfo.photo, photo, 32);
                SendMsgToGUI(MQ_MGUI_AUTH_RESULT, 0, 2, sizeof tinfo, &tinfo);
                SetFaceLog(&u, 1, g_tmSystem.modeKey);
            } else {
                grantCardInfo(&u);
                tinfo.kind = kind;
                SendMsgToGUI(MQ_MGUI_AUTH_RESULT, 0, 1, sizeof tinfo, &tinfo);
                SetRfidUserLog(&u, 1, g_tmSystem.modeKey);
            }
            uint8_t m = f & 0x39;
            if (m == 0x29 || m == 0x31)
                resumeRecognition();
            SendMsgTo_alsaPlay(2, 0);
        }
    } else if (r == -2) {
        if (fb)
            sm_st32(&fb->thumbRequest, 0);
        clearEventFlags(EVF_FACE_WAIT);
    } else {
        if (fb)
            sm_st32(&fb->thumbRequest, 0);
        // Only the id goes with the delete: nothing of an earlier user.
        memset(&u, 0, sizeof u);
        memcpy(u.UID, id, idLen < 11 ? idLen : 11);
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_DELETE, 0, 0, sizeof u, &u);
    }
    sleepMs(10);
    clearEventFlags(EVF_FACE | EVF_CARD);
}

void rfidEventProcess(int cmd, const uint8_t *p) {
    switch (cmd) {
    case MQ_AUTH_CARD:
        cardEvent(p);
        break;
    case MQ_AUTH_FACE:
        faceEvent(p);
        break;
    case MQ_DAEMON_ALIVE:
        g_wdTimer.reply_ticks[0] = 0;
        break;
    default:
        break;
    }
}

void userInfoAck_forFace(uint8_t p1, uint16_t len, const uint8_t *id) {
    char text[17] = {0};
    if (id && len)
        memcpy(text, id, len < 16 ? len : 16);
    DbUserMin u;
    int n = (int)strnlen(text, 16);
    if (n > 0 && find_ID_UserDBmin(text, n, &u) >= 0 && (u.FLAG_USER & 0x31) == 0x31) {
        soft_IR_Led(4);
        set_Clolrled(1);
        sm_faceaCamOn();
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RELESE, 0, 0, 0, nullptr);
        SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_RECOGNIZE_START, 1, 0, sizeof u, &u);
        sleepMs(100);
        SendMsgToGUI(MQ_MGUI_FACE_CHECK, 0, 1, 0, nullptr);
    } else {
        SendMsgToGUI(MQ_MGUI_FACE_CHECK, 1, 0, 0, nullptr);
        SendMsgTo_alsaPlay(254, 0);
    }
}
