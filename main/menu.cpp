// Settings snapshot and settings commands.
#include "menu.h"

#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "access.h"
#include "attendance.h"
#include "ctrllog.h"
#include "eventlog.h"
#include "events.h"
#include "guilink.h"
#include "logquery.h"
#include "msgqserver.h"
#include "network.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/envdefaults.h"
#include "term/gpio.h"
#include "term/sound.h"
#include "term/userdir.h"

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

// p1 of a settings reply: 0 for a change applied for the screens (request
// p1 1); 1 for the network variants and for a refused request. p2 1 says the
// change is not in force (refused, or not saved), which the network variants
// cannot tell from p1.
static uint8_t replyP1(uint8_t p1, bool applied) { return applied && p1 == 1 ? 0 : 1; }

static void reply(int cmd, uint8_t p1, bool applied) {
    SendMsgToGUI(cmd + 1000, replyP1(p1, applied), applied ? 0 : 1, 0, nullptr);
}

static void ctrlLog(int action, const char *text) { sql_insert_t_ctrl_log(g_tmSystem.ctrl_uid, action, text); }

// Empties a board folder without a shell: files and folders below it go,
// symbolic links are removed, never followed.
static int removeEntry(const char *path, const struct stat *, int flag, struct FTW *ftw) {
    if (ftw->level == 0)
        return 0;
    if (flag == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

static void emptyBoardFolder(const char *boardPath) {
    char p[512];
    if (!board_path(p, sizeof p, boardPath)[0])
        return;
    nftw(p, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The event log emptied and opened again with fresh tables.
static void renewEventLog(void) {
    sql_reset_log();
    sql_init_log();
}

// ---- Snapshot ------------------------------------------------------------------

void menuSetDefaultGui(_gui_menu_ *m) {
    const TmSetEnv &e = g_tmSetEnv;
    const TmSystem &s = g_tmSystem;
    // Spans of consecutive settings bytes are copied by their offsets.
    const uint8_t *env = (const uint8_t *)&e;
    memset(m, 0, sizeof *m);
    m->configured = e.configured == 1 ? 1 : 0;
    m->adminState = e.admin_state;
    const uint32_t counts[9] = {s.user_total,  s.admin_total, s.newuser_total,      s.type23_total,
                                s.face_total,  s.card_total,  s.face_or_card_total, s.face_and_card_total,
                                s.flag04_total};
    memcpy(m->userCounts, counts, sizeof counts);
    memcpy(m->swVersion, e.sw_version, sizeof m->swVersion);
    memcpy(m->swVersion2, e.sw_version2, sizeof m->swVersion2);
    memcpy(m->verBytes, e.ver_bytes, sizeof m->verBytes);
    m->fixed[0] = 19;
    m->fixed[1] = 5;
    m->fixed[2] = 3;
    m->thumbMode = e.thumb_mode;
    m->faceLevel = e.face_level;
    m->faceOpts[0] = e.face_hide_photo;
    m->faceOpts[1] = e.face_opt_65;
    m->faceOpts[2] = e.face_opt_66;
    memcpy(m->screen, env + 72, 6);
    m->standbyImageChanged = s.standby_image_changed;
    memcpy(m->screen2, env + 78, 3);
    memcpy(m->sound, env + 87, 3);
    m->devOpts[0] = e.dev_opt_95;
    m->devOpts[1] = e.face_cam_opt;
    m->devControllor = e.devControllor;
    memcpy(m->devBytes, env + 104, 4);
    m->devMode = e.dev_mode;
    memcpy(m->devOpts2, env + 109, 15);
    memcpy(m->attendance, env + 127, 4);
    bool cafeteria = e.dev_mode == 2;
    if (cafeteria) {
        m->modeOpts[0] = e.meal_second_ok;
        m->modeOpts[1] = e.meal_door_time;
        memcpy(m->windows, e.meal_win, sizeof m->windows);
        memcpy(m->mealOpts, e.meal_off, 4);
        m->mealOpts[4] = e.meal_door_rule;
    } else {
        m->modeOpts[0] = e.door_open_set;
        m->modeOpts[1] = e.door_open_time;
        memcpy(m->windows, env + 143, sizeof m->windows);
    }
    m->attOpts[0] = e.forced_open_off;
    m->attOpts[1] = e.lock_off;
    memcpy(m->attWindows, env + 135, 8);
    m->sundayRule = e.sunday_rule;
    m->noLogRefused = e.no_log_refused;
    m->showMealCounts = e.meal_show_counts;
    int32_t total = s.log_total;
    if (total < 0)
        total = 0;
    m->logTotal = (uint32_t)total > GUI_MENU_LOG_TOTAL_MAX ? GUI_MENU_LOG_TOTAL_MAX : (uint32_t)total;
    m->unsentLogs = s.unsent_logs;
    m->net[0] = e.ip_mode;
    m->net[1] = e.server_mode;
    m->net[2] = e.poll_time;
    m->ipAddr = e.ip_addr;
    m->gateway = e.gateway;
    m->netmask = e.netmask;
    m->serverPort = e.server_port;
    m->webPort = e.web_port;
    m->deviceId = e.device_id;
    m->cloudServer = e.cloud_server;
    m->upnpOn = e.upnp_on;
    m->ddnsServer = e.ddns_server;
    memcpy(m->ddnsText, e.ddns_text, strnlen(e.ddns_text, sizeof e.ddns_text));
    m->ddnsOpts[0] = e.ddns_opt1;
    m->ddnsOpts[1] = e.ddns_opt2;
    m->ddnsPort = e.ddns_port;
    memcpy(m->company, e.company, sizeof m->company);
    memcpy(m->mac, s.mac, sizeof s.mac);
    memcpy(m->adminPassword, e.admin_password, sizeof m->adminPassword);
    memcpy(m->serialId, e.serial_id, sizeof m->serialId);
}

void menuSetEnv(void) {
    _gui_menu_ m;
    menuSetDefaultGui(&m);
    SendMsgToGUI(MQ_MGUI_MENU_ENV, (uint8_t)g_tmSystem.menuState, 0, sizeof m, &m);
}

void menuSetDefault(int kind) {
    _gui_menu_ m;
    menuSetDefaultGui(&m);
    SendMsgToGUI(MQ_MGUI_MENU_DEFAULT, (uint8_t)kind, 0, sizeof m, &m);
    g_tmSystem.menu_sequence = 0;
    memset(&g_cardUser_min, 0, sizeof g_cardUser_min);
}

bool menuSaveChange(const std::function<void(TmSetEnv &)> &change) {
    if (saveEnvChange(change, 1) == 0)
        return true;
    menuSetEnv();
    return false;
}

void menuUserUpdateEnv(void) {
    uint8_t state = g_tmSystem.admin_total == 0 ? 1 : 2;
    if (g_tmSetEnv.admin_state == state)
        return;
    // The state mirrors the user table (counted again at every start), so it
    // follows the table even when the disk takes no save: a stale "some
    // administrators" would lock the menu of a terminal that has none.
    if (saveEnvChange([state](TmSetEnv &e) { e.admin_state = state; }, 1) != 0) {
        printf("[INFO]\t%4d:administrator state %d in force, not saved %s\n", __LINE__, state, __func__);
        g_tmSetEnv.admin_state = state;
    }
    menuSetEnv();
}

void menuLoadofReset(int kind) {
    printf("[INFO]\t%4d:menuLoadofReset = %d %s\n", __LINE__, kind, __func__);
    menuSetEnv();
    const TmSetEnv &e = g_tmSetEnv;
    if (kind == 7) {
        SendMsgToRS422(MQ_MEVENT_DEVICE_SET);
        SendMsgToEVENT(MQ_MEVENT_EVENT_CONFIG);
        SendMsgToFaceCAMERA(MQ_MCAM_FACE_CONFIG);
    } else {
        // Without waiting for the link: the reset answer must not hang on DHCP.
        SetNetworkIP(e.ip_mode, 0);
        lcdBrightness(e.lcd_brightness);
        SetAlsaMasterVolume(e.volume);
        SendMsgToFaceCAMERA(MQ_MCAM_FACE_CONFIG);
        SendMsgToRS422(MQ_MEVENT_DEVICE_SET);
        SendMsgToEVENT(MQ_MEVENT_EVENT_CONFIG);
        g_tmSystem.deviceError = 0;
        g_tmSystem.mode_guiState = 0;
    }
    SendMsgToEVENT(MQ_MEVENT_LED_STATE);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_OPTION, e.face_cam_p1, e.face_cam_opt, 0, nullptr);
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_CAMERA_SET, e.face_cam_param, e.face_cam_param2, 0, nullptr);
}

// ---- Settings commands ------------------------------------------------------------

// Applied only with p1 not 0 and at least the five bytes it reads.
void menuSetFace(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len >= MENU_FACE_SIZE;
    if (applied)
        applied = menuSaveChange([d](TmSetEnv &e) {
            e.thumb_mode = d[0];
            e.face_level = d[1];
            e.face_hide_photo = d[2];
            e.face_opt_65 = d[3];
            e.face_opt_66 = d[4];
        });
    if (applied) {
        envdef_applyThumbMode(g_tmSetEnv.thumb_mode);
        SendMsgToFaceCAMERA(MQ_MCAM_FACE_CONFIG);
        menuSetEnv();
        ctrlLog(CTRL_SET_DEVICE, p1 == 1 ? CTRLTXT_SET_FACE : CTRLTXT_SET_FACE_NET);
    }
    reply(MQ_GUI_SET_FACE, p1, applied);
}

void menuSetLCD(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == MENU_LCD_SIZE;
    if (applied)
        applied = menuSaveChange([d](TmSetEnv &e) {
            e.lcd_brightness = d[0];
            e.screen_opt_73 = d[1];
            e.status_led = d[2];
            e.screen_opt_75 = d[3];
            e.menu_timeout = d[4];
            e.liveview_timeout = d[5];
            e.sleep_timeout = d[6];
        });
    if (applied) {
        lcdBrightness(d[0]);
        SendMsgToEVENT(MQ_MEVENT_LED_STATE);
        sleepMs(10);
        // The screens edit the snapshot they hold: it must follow the change.
        menuSetEnv();
        ctrlLog(CTRL_SET_DEVICE, p1 == 1 ? "set LCD" : "set LCD net");
    } else if (p1 != 0) {
        // The screen's preview (1952) goes back to the brightness in force.
        lcdBrightness(g_tmSetEnv.lcd_brightness);
    }
    reply(MQ_GUI_SET_LCD, p1, applied);
}

void menuSetSOUND(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == MENU_SOUND_SIZE;
    bool alarmChanged = false;
    if (applied) {
        printf("[INFO]\t%4d:-----------menuSetSOUND-----------%d,%d,%d %s\n", __LINE__, d[0], d[1], d[2],
               __func__);
        alarmChanged = g_tmSetEnv.alarm_sound != d[1];
        applied = menuSaveChange([d](TmSetEnv &e) {
            e.volume = d[0];
            e.alarm_sound = d[1];
            e.siren = d[2];
        });
    }
    if (applied) {
        if (alarmChanged) {
            printf("[INFO]\t%4d:change arm_siren to Micom %s\n", __LINE__, __func__);
            SendMsgToRS422(MQ_MEVENT_DEVICE_SET);
        }
        SetAlsaMasterVolume(g_tmSetEnv.volume);
        menuSetEnv();
        ctrlLog(CTRL_SET_DEVICE, p1 == 1 ? "set Sound" : "set Sound net");
    } else if (p1 != 0) {
        // The screen's test volume (1955) goes back to the volume in force.
        SetAlsaMasterVolume(g_tmSetEnv.volume);
    }
    reply(MQ_GUI_SET_SOUND, p1, applied);
}

void menuSetDevice(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == MENU_DEVICE_SIZE;
    uint8_t oldMode = g_tmSetEnv.dev_mode;
    if (applied)
        applied = menuSaveChange([d, oldMode](TmSetEnv &e) {
            e.device_id = (uint16_t)(d[0] | d[1] << 8);
            e.face_cam_opt = d[2];
            e.face_config_opt = d[3];
            e.face_cam_param = d[4];
            e.face_cam_p1 = d[5];
            e.devDoorOn = d[6];
            e.face_cam_param2 = d[7];
            e.dev_mode = d[8];
            e.door_event_opt = d[9];
            e.devSWmanager = d[10];
            e.voice_language = d[11];
            e.time_source = d[12];
            // Byte 13 comes back from the snapshot's byte 176, which shows the
            // meal lamp time in cafeteria mode: it goes back where it came from,
            // so an unchanged save leaves the door-open time alone.
            if (oldMode == 2)
                e.meal_door_time = d[13];
            else
                e.door_open_time = d[13];
            e.dev_opt_116 = d[14];
            e.dev_opt_123 = d[15];
            memcpy(e.admin_password, d + 16, sizeof e.admin_password);
            // A text field stays a terminated text: an unterminated password
            // would run into the serial id behind it.
            e.admin_password[sizeof e.admin_password - 1] = 0;
            if (e.admin_state == 0)
                e.admin_state = 1;
        });
    // Only a change in force reaches the daemons, the event log and the clock:
    // a password or a door time not saved stays out of use.
    if (applied) {
        const TmSetEnv &e = g_tmSetEnv;
        if (e.dev_mode != oldMode) {
            // Rows of one device mode mean nothing in another.
            renewEventLog();
            if (e.dev_mode == 2)
                sql_select_meal_today_log();
        }
        if (e.time_source == 0)
            SetNtpTime();
        menuLoadofReset(7);
        ctrlLog(CTRL_SET_DEVICE, p1 == 1 ? CTRLTXT_SET_DEVICE : CTRLTXT_SET_DEVICE_NET);
    }
    reply(MQ_GUI_SET_DEVICE, p1, applied);
}

void menuSetRegister(uint8_t p1, uint16_t len, const uint8_t *d) {
    bool applied = p1 != 0 && d && len == MENU_REGISTER_SIZE;
    if (applied)
        applied = menuSaveChange([d](TmSetEnv &e) {
            e.reg_opts[0] = d[0];
            e.reg_opt_115 = d[1];
            memcpy(&e.reg_opts[1], d + 2, 5);
        });
    if (applied) {
        menuLoadofReset(7);
        printf("[INFO]\t%4d:MAIN(0):menuSetGegister %d,%d,%d,%d,%d,%d,%d.\n %s\n", __LINE__, d[0], d[1], d[2], d[3],
               d[4], d[5], d[6], __func__);
        ctrlLog(CTRL_SET_REGISTER, CTRLTXT_SET_DEVICE_REGISTER);
    }
    reply(MQ_GUI_SET_REGISTER, p1, applied);
}

void menuSetClearAck(int kind) {
    printf("[INFO]\t%4d:MAIN(0):menu ******* Set Clear %d.\n %s\n", __LINE__, kind, __func__);
    emptyBoardFolder("/mnt/data/Images");
    if (kind == 2) {
        resetEnvSystemVariable();
        renewEventLog();
        ctrlLog(CTRL_RESET, CTRLTXT_RESET_ALL);
        file_deleteUserAll();
        emptyBoardFolder("/mnt/data/db_user1");
        emptyBoardFolder("/mnt/data/db_user2");
        SendMsgToGUI(MQ_MGUI_SET_CLEAR, 2, 0, 0, nullptr);
        sleepMs(5000);
        ktr_watchdog();
    } else if (kind == 1) {
        // The defaults replace both copies or nothing: a reset the disk did
        // not take leaves the settings in force and says so (p2 1).
        bool admins = g_tmSystem.admin_total > 0;
        bool saved = saveEnvChange([admins](TmSetEnv &e) {
            envdef_fill(&e, envdef_deviceId());
            if (admins)
                e.admin_state = 2;
        }, 0) == 0;
        if (saved) {
            envdef_applyThumbMode(g_tmSetEnv.thumb_mode);
            ctrlLog(CTRL_RESET, CTRLTXT_RESET_ENV);
            const char *argv[] = {"sync", nullptr};
            board_run(argv);
            menuLoadofReset(0);
        } else {
            menuSetEnv();
        }
        SendMsgToGUI(MQ_MGUI_SET_CLEAR, 1, saved ? 0 : 1, 0, nullptr);
    } else {
        renewEventLog();
        menuSetEnv();
        ctrlLog(CTRL_RESET, CTRLTXT_RESET_LOG);
        SendMsgToGUI(MQ_MGUI_SET_CLEAR, (uint8_t)kind, 0, 0, nullptr);
    }
}

void menuClearImage(void) {}
void menuUserCardDataAck(void) {}
void old_UserSendtoRS422(void) {}
void new_UserSendtoRS422(void) {}

Shared<char> g_Cnt_Mode{0};

int check_mode(char target) {
    static const int kWaitSeconds = 621;
    for (int waited = 0; waited < kWaitSeconds; waited++) {
        char mode = g_Cnt_Mode;
        printf("[INFO]\t%4d: current_Mode:%c, target_mode:%c, timeout:%d %s\n", __LINE__, mode ? mode : ' ', target,
               waited, __func__);
        if (mode == target)
            return 0;
        sleepMs(1000);
    }
    return -1;
}

// ---- Dispatch ---------------------------------------------------------------------

namespace {
struct MenuCommand {
    int cmd;
    void (*handler)(uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *d);
};

const MenuCommand kMenuCommands[] = {
    {MQ_GUI_SET_FACE, [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetFace(p1, len, d); }},
    {MQ_GUI_SET_LCD, [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetLCD(p1, len, d); }},
    {MQ_GUI_SET_SOUND, [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetSOUND(p1, len, d); }},
    {MQ_GUI_SET_CLEAR, [](uint8_t p1, uint8_t, uint16_t, const uint8_t *) { menuSetClearAck(p1); }},
    {MQ_GUI_MENU_DEFAULT_REQ, [](uint8_t, uint8_t, uint16_t, const uint8_t *) { menuSetDefault(0); }},
    {MQ_GUI_GET_USER_LOG,
     [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuGetUserLog(MQ_GUI_GET_USER_LOG, p1, len, d); }},
    {MQ_GUI_GET_USER_LOG_COUNT,
     [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) {
         menuGetUserLog(MQ_GUI_GET_USER_LOG_COUNT, p1, len, d);
     }},
    {MQ_GUI_SET_DEVICE, [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetDevice(p1, len, d); }},
    {MQ_GUI_SET_REGISTER, [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetRegister(p1, len, d); }},
    {MQ_GUI_SET_ATTENDANCE,
     [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetAttendance(p1, len, d); }},
    {MQ_GUI_SET_ATTENDANCE_TIME,
     [](uint8_t p1, uint8_t, uint16_t len, const uint8_t *d) { menuSetAttendanceTime(p1, len, d); }},
    {MQ_GUI_ALARM_BUTTON, [](uint8_t p1, uint8_t p2, uint16_t, const uint8_t *) { alarmButtonCommand(p1, p2); }},
    {MQ_GUI_DELETE_OLD_LOG, [](uint8_t, uint8_t, uint16_t, const uint8_t *) { deleteOldLog(); }},
};
} // namespace

int menuDispatch(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *payload) {
    for (const MenuCommand &c : kMenuCommands) {
        if (c.cmd == cmd) {
            c.handler(p1, p2, payload ? len : 0, payload);
            return 0;
        }
    }
    return -1;
}
