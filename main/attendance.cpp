// Attendance, meal and work states.
#include "attendance.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "access.h"
#include "ctrllog.h"
#include "eventlog.h"
#include "events.h"
#include "guilink.h"
#include "logquery.h"
#include "menu.h"
#include "msgqserver.h"
#include "settings.h"
#include "term/board.h"
#include "term/shm.h"
#include "term/tmtime.h"
#include "term/userdir.h"

Shared<uint32_t> g_mealPick{0};

// Supervision ticks since the last evaluation of the work state.
static Shared<uint16_t> g_attTicks{0};
// Set while a key is being handled.
static Shared<uint8_t> g_keyBusy{0};

#define VX_WORK_BYTE 303   // 1 after a face grant, 2 after a card grant
#define NOTICE_MEAL_TAKEN 22
#define NOTICE_OLD_LOGS 36
#define OLD_LOG_ROWS 100000

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

static void sendMode(void) {
    SendMsgToGUI(MQ_MGUI_MODE, g_tmSystem.mode_workState, (uint8_t)g_tmSystem.mode_guiState, 0, nullptr);
}

static bool lastGrantByFace(void) { return ((const uint8_t *)&g_loginUser_min.vx)[VX_WORK_BYTE] == 1; }

// ---- Work state ----------------------------------------------------------------

static uint8_t attendanceState(const struct tm &now) {
    const TmSetEnv &e = g_tmSetEnv;
    if (e.att_fixed_state >= 2)
        return (uint8_t)(e.att_fixed_state - 1);
    if (e.att_fixed_state == 1)
        return 0;
    const uint8_t *in = nullptr, *out = nullptr;
    int wd = now.tm_wday;
    bool weekend = wd == 6 || (wd == 0 && e.sunday_rule == 2);
    bool weekday = (wd >= 1 && wd <= 5) || (wd == 0 && e.sunday_rule == 1);
    if (weekday) {
        in = e.work_in_weekday;
        out = e.work_out_weekday;
    } else if (weekend) {
        in = e.work_in_weekend;
        out = e.work_out_weekend;
    } else {
        return 0;
    }
    int m = now.tm_hour * 60 + now.tm_min;
    if (CheckMinutesOntime(m, in) == 0)
        return 1;
    if (CheckMinutesOntime(m, out) == 0)
        return 2;
    return 0;
}

static uint8_t mealState(const struct tm &now) {
    const TmSetEnv &e = g_tmSetEnv;
    int m = now.tm_hour * 60 + now.tm_min;
    for (int i = 0; i < 4; i++)
        if (e.meal_off[i] == 0 && CheckMinutesOntime(m, e.meal_win[i]) == 0)
            return (uint8_t)(i + 1);
    return 0;
}

void SetAttendance(int force) {
    TmSystem &s = g_tmSystem;
    uint8_t mode = g_tmSetEnv.dev_mode;
    if (mode == 1) {
        s.mode_workState = 0;
        if (s.lastWorkState != 0) {
            s.lastWorkState = 0;
            sendMode();
        }
        return;
    }
    time_t t = board_time();
    struct tm now;
    localtime_r(&t, &now);
    uint16_t ticks = ++g_attTicks;
    if (!force && !(ticks > 2 && (now.tm_sec == 0 || now.tm_sec == 30)))
        return;
    g_attTicks = 0;

    uint8_t state = 0;
    if (mode == 0) {
        state = attendanceState(now);
    } else if (mode == 2) {
        state = mealState(now);
        if (force || (now.tm_hour == 0 && now.tm_min == 0) || state != s.mode_workState) {
            s.mode_workState = state;
            sql_select_meal_today_log();
        }
    }
    s.mode_workState = state;

    if (!force) {
        if (s.menuState == 1)
            return;
        if (state == 0 && s.lastWorkState == 0)
            return;
    }
    s.lastWorkState = state;
    sendMode();
}

// ---- Keys ------------------------------------------------------------------------

void ConfirmButton(int key) { SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_CONFIRM_BUTTON, (uint8_t)key, 0, 0, nullptr); }

void sendAuthMsgtoRS422_user(uint32_t, const DbUserMin *) {
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_AUTH_USER, 0, 0, 0, nullptr);
}

// Mode keys 4 and 5.
void keyNoneMode(int key) {
    TmSystem &s = g_tmSystem;
    s.modeKey = (uint32_t)key;
    menuDeviceControl(0, 0, 0);
    uint32_t gui = key == 4 ? 1 : 2;
    if (gui != s.mode_guiState) {
        s.mode_guiState = gui;
        if (g_loginUser_min.TYPE == 22)
            sendMode();
        // Saved through the store's lock, so a settings command saving at the
        // same time neither loses this nor is lost.
        if (saveEnvChange([gui](TmSetEnv &e) { e.ui_work_mode = (uint8_t)gui; }, 1) != 0)
            printf("[INFO]\t%4d:work mode %u not saved %s\n", __LINE__, (unsigned)gui, __func__);
    }
    sendAuthMsgtoRS422_user(s.modeKey, &g_loginUser_min);
}

void SetWorkState(int state) {
    if (g_tmSetEnv.dev_mode == 2)
        return;
    TmSystem &s = g_tmSystem;
    printf("%s[INFO]\t%4d:g_tmSystem.mode_guiState: %d %s%s\n", "", __LINE__, (int)s.mode_guiState, __func__, "");
    SendMsgTo_alsaPlay((uint32_t)(11 + state), 1);
    s.mode_workState = (uint8_t)state;
    if (s.mode_guiState < 3) {
        if (lastGrantByFace())
            SetFaceLog(&g_loginUser_min, 1, s.modeKey);
        else
            SetRfidUserLog(&g_loginUser_min, 1, s.modeKey);
        if (g_tmSetEnv.dev_mode == 0 && CheckDoorOpen() == 0)
            SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr);
    } else {
        printf("[INFO]\t%4d: SetWorkState default  %s\n", __LINE__, __func__);
    }
    sleepMs(1000);
}

static void mealKey(int key) {
    TmSystem &s = g_tmSystem;
    // A meal belongs to the user granted last; without one there is nothing to count.
    if (g_loginUser_min.UID[0] == 0)
        return;
    s.authDisplay = 24;
    menuDeviceControl(1, 1, 1);
    int period = s.mode_workState;
    if (g_tmSetEnv.meal_second_ok == 0 && sql_select_meal_today_duplicate(g_loginUser_min.UID, period) > 0) {
        s.authDisplay = 48;
        SendMsgTo_alsaPlay(203, 0);
        SendMsgToGUI(MQ_MGUI_NOTICE, NOTICE_MEAL_TAKEN, 3, 0, nullptr);
        return;
    }
    uint32_t pick = g_mealPick;
    if (s.menuState == 0 && pick != 0)
        SetCafeLog(&g_loginUser_min, 1, (uint32_t)key, lastGrantByFace() ? '2' : '1', (int)pick);
}

void process_QT_Alarm_Button(int key) {
    TmSystem &s = g_tmSystem;
    g_keyBusy = 0;
    s.eventFlags &= (uint16_t)~EVF_CARD;
    bool idle = s.menuState == 0;
    uint8_t mode = g_tmSetEnv.dev_mode;
    switch (key) {
    case 1:
        if (idle)
            ConfirmButton(1);
        break;
    case 20:
        ConfirmButton(2);
        break;
    case 2:
    case 3:
        if (idle)
            keyNoneMode(key + 2);
        break;
    case 16:
    case 17:
    case 18:
    case 19:
        if (mode == 0 && idle)
            SetWorkState(key - 15);
        break;
    case 32:
    case 33:
        if (mode == 2)
            mealKey(key);
        break;
    case 34: {
        menuDeviceControl(0, 0, 0);
        // The name comes from the face block: only a plain name below the
        // thumbnail folder is deleted.
        const DbUserMin &u = g_loginUser_min;
        if (u.eventPhoto[0])
            eventLogDeletePhoto(u.eventPhoto, sizeof u.eventPhoto);
        g_mealPick = 0;
        break;
    }
    case 35:
        s.authDisplay = 8;
        break;
    default:
        break;
    }
}

void alarmButtonCommand(uint8_t key, uint8_t mealPick) {
    g_tmSystem.menuState = 0;
    if (mealPick != 0 && g_tmSetEnv.dev_mode == 2)
        g_mealPick = mealPick;
    if (key == 36) {
        sm_doorRingSet();
        return;
    }
    process_QT_Alarm_Button(key);
}

// ---- Meals -------------------------------------------------------------------------

void CheckupMealCount(int auth, int state) {
    const TmSetEnv &e = g_tmSetEnv;
    if (auth == 1 && state >= 1 && state <= 4) {
        g_tmSystem.meal_count[state - 1]++;
        if (e.devDoorOn == 1 && e.meal_door_rule == 0)
            SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr);
    } else if (auth == 0) {
        if (e.devDoorOn == 1 && e.meal_door_rule == 1)
            SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr);
    }
}

void SetModetoAttGUI(void) {
    if (g_tmSetEnv.dev_mode != 2)
        return;
    MEAL_COUNT mc;
    for (int i = 0; i < 4; i++)
        mc.count[i] = (uint16_t)g_tmSystem.meal_count[i];
    SendMsgToGUI(MQ_MGUI_MEAL_COUNT, g_tmSetEnv.meal_show_counts, 0, sizeof mc, &mc);
}

// ---- Attendance settings --------------------------------------------------------------

void menuSetAttendance(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == ATT_SETTINGS_SIZE;
    bool cafeteria = g_tmSetEnv.dev_mode == 2;
    if (applied)
        applied = menuSaveChange([d, cafeteria](TmSetEnv &e) {
            memcpy((uint8_t *)&e + 127, d, 4);   // settings bytes 127-130
            if (cafeteria) {
                memcpy(e.meal_off, d, 4);
                e.meal_second_ok = d[4];
                e.meal_door_time = d[5];
                e.meal_door_rule = d[6];
            } else {
                e.door_open_set = d[4];
                e.forced_open_off = d[6];
            }
            e.lock_off = d[7];
            memcpy(e.forced_open_win, d + 8, 4);
            memcpy(e.lock_win, d + 12, 4);
            e.no_log_refused = d[16];
            e.meal_show_counts = d[17];
        });
    if (applied) {
        SendMsgToEVENT(MQ_MEVENT_EVENT_CONFIG);
        if (cafeteria)
            printf("[INFO]\t%4d:MAIN(0):menuSetAttendance Meal %d,%d,%d,%d.\n %s\n", __LINE__, d[0], d[1], d[2], d[3],
                   __func__);
        else
            printf("[INFO]\t%4d:MAIN(0):menuSetAttendance %d,%d,%d,%d,%d,%d,%d,%d. %s\n", __LINE__, d[0], d[1], d[2],
                   d[3], d[4], d[5], d[6], d[7], __func__);
        // The screens edit the snapshot they hold: it must follow the change.
        menuSetEnv();
        sql_insert_t_ctrl_log(g_tmSystem.ctrl_uid, CTRL_SET_NETWORK,
                              cafeteria ? CTRLTXT_SET_CAFETERIA : CTRLTXT_SET_ATTENDANCE);
    }
    // 0 only for a change applied for the screens; 1 also for a refused
    // request. p2 1: not in force.
    SendMsgToGUI(MQ_MGUI_SET_ATTENDANCE, applied && p1 == 1 ? 0 : 1, applied ? 0 : 1, 0, nullptr);
}

void menuSetAttendanceTime(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == ATT_TIME_SIZE;
    bool cafeteria = g_tmSetEnv.dev_mode == 2;
    if (applied)
        applied = menuSaveChange([d, cafeteria](TmSetEnv &e) {
            if (cafeteria) {
                memcpy(e.meal_win, d, 16);
            } else {
                memcpy(e.work_in_weekday, d, 4);
                memcpy(e.work_out_weekday, d + 4, 4);
                memcpy(e.work_in_weekend, d + 8, 4);
                memcpy(e.work_out_weekend, d + 12, 4);
                e.sunday_rule = d[16];
            }
        });
    if (applied) {
        SetAttendance(1);
        menuSetEnv();
        printf("[INFO]\t%4d:MAIN(0):menuSetAttendanceTime %d:%d-%d:%d %d:%d-%d:%d. %s\n", __LINE__, d[0], d[1], d[2],
               d[3], d[4], d[5], d[6], d[7], __func__);
        sql_insert_t_ctrl_log(g_tmSystem.ctrl_uid, CTRL_SET_NETWORK,
                              cafeteria ? CTRLTXT_SET_CAFETERIA_TIME : CTRLTXT_SET_ATTENDANCE_TIME);
    }
    // 0 only for a change applied for the screens; 1 also for a refused
    // request. p2 1: not in force.
    SendMsgToGUI(MQ_MGUI_SET_ATTENDANCE_TIME, applied && p1 == 1 ? 0 : 1, applied ? 0 : 1, 0, nullptr);
}

// ---- Log search -------------------------------------------------------------------------

static int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1) % 12];
}

static void dayStart(TimeB6 *t) { t->hour = t->minute = t->second = 0; }
static void dayEnd(TimeB6 *t) {
    t->hour = 23;
    t->minute = 59;
    t->second = 59;
}

// The date range of a query: from at 00:00:00, to at 23:59:59 (today: now).
static void queryRange(const GUI_USERLOG &q, TimeB6 *from, TimeB6 *to) {
    TimeB6 now;
    struct tm *tm = GetlocaltimeB6Z(&now);
    *to = now;
    dayEnd(to);
    switch (q.datePreset) {
    case 1:
        *from = now;
        dayStart(from);
        *to = now;
        break;
    case 2:
        GetPastlocaltimeB6Z(24, from);
        dayStart(from);
        *to = *from;
        dayEnd(to);
        break;
    case 3:
        GetPastlocaltimeB6Z(48, from);
        dayStart(from);
        break;
    case 4:
        GetPastlocaltimeB6Z(144, from);
        dayStart(from);
        break;
    case 5: {
        int month = tm->tm_mon + 1, year = tm->tm_year + 1900;
        int prev = month == 1 ? 12 : month - 1;
        int prevYear = month == 1 ? year - 1 : year;
        GetPastlocaltimeB6Z(24 * daysInMonth(prevYear, prev), from);
        dayStart(from);
        break;
    }
    case 6:
        *from = q.from;
        dayStart(from);
        *to = q.to;
        dayEnd(to);
        break;
    default:
        *from = TimeB6{0, 1, 1, 0, 0, 0};
        *to = TimeB6{99, 12, 31, 23, 59, 59};
        break;
    }
}

void menuGetUserLog(int code, uint8_t p1, uint16_t len, const uint8_t *query) {
    int answer = code + 1000;
    if (!query || len != GUI_USERLOG_SIZE) {
        SendMsgToGUI(answer, p1, 0, 0, nullptr);
        return;
    }
    GUI_USERLOG q;
    memcpy(&q, query, sizeof q);
    char uid[17] = {0};
    memcpy(uid, q.UID, 16);
    const char *byUid = p1 != 0 ? uid : nullptr;
    printf("-----------menuGetUserLog-----------%d,%d(%d~%d)%d\n", code, p1, q.kind, q.matching, q.datePreset);
    TimeB6 from, to;
    queryRange(q, &from, &to);

    if (code == MQ_GUI_GET_USER_LOG_COUNT) {
        int n = byUid ? sql_select_user_uid_log_count(&from, &to, byUid, q.kind, q.matching)
                      : sql_select_user_log_count(&from, &to, q.kind, q.matching);
        uint32_t count = n < 0 ? 0 : (uint32_t)n;
        printf("-----------menuGetUserLog---------count :%d\n", (int)count);
        SendMsgToGUI(MQ_MGUI_GET_USER_LOG_COUNT, p1, 0, sizeof count, &count);
        return;
    }

    int rows = q.rowsPerPage;
    size_t size = (size_t)rows * sizeof(GUI_LOGDATA) + 4;
    uint8_t *buf = (uint8_t *)calloc(1, size);
    if (!buf) {
        SendMsgToGUI(MQ_MGUI_GET_USER_LOG, 0, 0, 0, nullptr);
        return;
    }
    // A page of no rows has no page number; a negative offset finds nothing.
    int64_t off = q.offset;
    uint32_t page = rows > 0 && off >= 0 ? (uint32_t)((off + rows - 1) / rows) : 0;
    memcpy(buf, &page, 4);
    int found = 0;
    if (rows > 0 && off >= 0) {
        GUI_LOGDATA *out = (GUI_LOGDATA *)(buf + 4);
        found = byUid ? sql_select_user_uid_log(&from, &to, byUid, q.kind, q.matching, (uint32_t)off, rows, out)
                      : sql_select_user_log(&from, &to, q.kind, q.matching, (uint32_t)off, rows, out);
        if (found < 0)
            found = 0;
    }
    printf("-----------menuGetUserLog---------page :%d\n", (int)page);
    SendMsgToGUI(MQ_MGUI_GET_USER_LOG, p1, (uint8_t)found, (uint16_t)size, buf);
    free(buf);
}

void deleteOldLog(void) {
    TmSystem &s = g_tmSystem;
    s.eventFlags |= EVF_KEEP_HOLD;
    menuDeviceControl(0, 1, 1);
    SendMsgToGUI(MQ_MGUI_NOTICE, NOTICE_OLD_LOGS, 1, 0, nullptr);
    sql_delete_top_log(OLD_LOG_ROWS);
    SendMsgToGUI(MQ_MGUI_NOTICE, NOTICE_OLD_LOGS, 0, 0, nullptr);
    menuDeviceControl(0, 0, 0);
    s.eventFlags &= (uint16_t)~EVF_KEEP_HOLD;
}
