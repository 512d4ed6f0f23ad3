// Command dispatcher of the GUI link: the command table, the small handlers
// that live here, and the forwarding to term_facecam and term_io.
#include "guicmd.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "access.h"
#include "attendance.h"
#include "ctrllog.h"
#include "events.h"
#include "guilink.h"
#include "menu.h"
#include "msgqserver.h"
#include "netusers.h"
#include "network.h"
#include "registration.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/dlog.h"
#include "term/gpio.h"
#include "term/shm.h"
#include "term/sound.h"
#include "term/tmtime.h"
#include "firmware.h"
#include "usbxfer.h"
#include "usertable.h"

#define LCD_LEVEL_MAX 10
#define VOLUME_MAX 100
#define TTS_TEXT_MAX 128
#define CMDLINE_MAX 1024
#define SERIAL_PREFIX 9   // "serialno=" before the serial id

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

static sCommon *commonArea(void) { return (sCommon *)sm_getSharedCommonAddress(); }

static void toFacecam(int cmd, uint8_t p1 = 0, uint8_t p2 = 0) { SendMsgToID(MSGQ_ID_FACECAM, cmd, p1, p2, 0, nullptr); }

// ---- The hello -----------------------------------------------------------------

// The serial id: the last word of the first line of the kernel command line
// without its parameter name.
static void readSerialId(void) {
    char path[512];
    FILE *f = fopen(board_path(path, sizeof path, "/proc/cmdline"), "r");
    if (!f)
        return;
    char line[CMDLINE_MAX + 1] = {0};
    if (!fgets(line, sizeof line, f)) {
        fclose(f);
        return;
    }
    fclose(f);
    size_t n = strcspn(line, "\r\n");
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t'))
        n--;
    line[n] = 0;
    size_t start = n;
    while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t')
        start--;
    const char *word = line + start;
    size_t wlen = n - start;
    memset(g_tmSetEnv.serial_id, 0, sizeof g_tmSetEnv.serial_id);
    if (wlen <= SERIAL_PREFIX)
        return;
    size_t take = wlen - SERIAL_PREFIX;
    if (take > sizeof g_tmSetEnv.serial_id)
        take = sizeof g_tmSetEnv.serial_id;
    memcpy(g_tmSetEnv.serial_id, word + SERIAL_PREFIX, take);
}

static void sendMode(void) {
    printf("[INFO]\t%4d:----MQ_MGUI_MODE--mode_workState = %d, mode_guiState = %d. %s\n", __LINE__,
           (int)g_tmSystem.mode_workState, (int)g_tmSystem.mode_guiState, __func__);
    SendMsgToGUI(MQ_MGUI_MODE, g_tmSystem.mode_workState, (uint8_t)g_tmSystem.mode_guiState, 0, nullptr);
}

void menuInitial(void) {
    if (g_tmSetEnv.configured == 1 && g_tmSetEnv.admin_state == 1) {
        initialUserDatabase();
        menuUserReqInfo();
        sql_insert_t_ctrl_log(nullptr, CTRL_MENU_INITIAL, CTRLTXT_MENU_NONE_USER);
        menuSetDefault(2);
    } else if (g_tmSetEnv.configured == 1) {
        // The mode-key choice outlives a restart through the settings.
        uint8_t saved = g_tmSetEnv.ui_work_mode;
        if (g_tmSystem.mode_guiState == 0 && (saved == 1 || saved == 2))
            g_tmSystem.mode_guiState = saved;
        SetAttendance(1);
        sendMode();
        g_tmSystem.menuState = 0;
    } else {
        sql_insert_t_ctrl_log(nullptr, CTRL_MENU_INITIAL, CTRLTXT_MENU_SET_DEFAULT);
        menuSetDefault(1);
    }
    userNetQueueClear();
}

static void guiInit(const GuiCmd &) {
    printf("[INFO]\t%4d:flagControl 0x%04X %s\n", __LINE__, (unsigned)g_tmSystem.flagControl, __func__);
    printf("[INFO]\t%4d:---------MQ_GUI_INIT initial----------\n %s\n", __LINE__, __func__);
    g_tmSystem.flagControl |= FLAGCTRL_GUI_HELLO;
    printf("[INFO]\t%4d:---------_RESTART_UI_MODE_DEFINE_PLAY_AUDIO----------\n %s\n", __LINE__, __func__);
    usleep(100);
    sql_ctrl_log_gui_start(g_tmSystem.mac);
    SendMsgTo(MSGQ_ID_IO, MQ_MEVENT_NFC_START);
    SendMsgTo(MSGQ_ID_FACECAM, MQ_MCAM_FACE_STOP);
    menuLoadofReset(7);
    SendMsgTo_alsaPlay(1, 0);
    readSerialId();
    menuInitial();
    menuDeviceControl(0, 0, 0);
    sm_faceaCamOff();
    if (g_tmSetEnv.time_source == 0)
        SetNtpTime();
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_LCD_POWER, 1, 0, 0, nullptr);
    if (g_tmSetEnv.dev_mode == 1)
        SendMsgToGUI(MQ_MGUI_MODE, 0, 0, 0, nullptr);
}

// ---- Menu, sound, screen, clock ---------------------------------------------------

static void guiMenuClose(const GuiCmd &) {
    g_tmSystem.menuState = 0;
    SetAttendance(1);
    menuDeviceControl(0, 0, 0);
    // Copies a USB transfer leaves behind.
    static const char *const kCopies[] = {"/tmp/DB_userlog.bin", "/tmp/DB_userT.bin"};
    for (const char *f : kCopies) {
        char p[512];
        if (access(board_path(p, sizeof p, f), F_OK) == 0)
            unlink(p);
    }
}

static uint16_t le16(const uint8_t *b) { return (uint16_t)(b[0] | b[1] << 8); }

static void guiSoundPlay(const GuiCmd &c) {
    int n = le16(c.data);
    printf("[INFO]\t%4d:MQ_GUI_SOUND_PLAY %d %s\n", __LINE__, n, __func__);
    SendMsgTo_alsaPlay((uint32_t)n, 0);
}

static void guiRegistEnter(const GuiCmd &) {
    g_tmSystem.menuState = 1;
    g_tmSystem.menu_sequence = MENUSEQ_ENROL;
}

static void guiLcdBright(const GuiCmd &c) {
    printf("[INFO]\t%4d:MQ_GUI_SET_LCD_BRIGHT : %d %s\n", __LINE__, c.p2, __func__);
    if (c.p1 == 0)
        return;
    uint8_t level = c.p2 > LCD_LEVEL_MAX ? LCD_LEVEL_MAX : c.p2;
    lcdBrightness(level);
    g_tmSetEnv.lcd_brightness = level;
}

static int daysIn(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return kDays[month - 1];
}

static void guiSetTime(const GuiCmd &c) {
    if (c.p1 == 0)
        return;
    const uint8_t *t = c.data;
    int year = 2000 + t[0], month = t[1], day = t[2], hour = t[3], minute = t[4], second = t[5];
    // An impossible date is refused, never carried into the next month.
    if (t[0] > 99 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        printf("[INFO]\t%4d:MAIN(0):Err- time %02u-%02u-%02u %02u:%02u:%02u refused %s\n", __LINE__, t[0], t[1], t[2],
               t[3], t[4], t[5], __func__);
        return;
    }
    if (set_systemtime(year, month, day, hour, minute, second, 0) == 1)
        sql_insert_t_time_log(nullptr, TIME_SET, TIMETXT_SET_MENU);
}

static void guiSetVolume(const GuiCmd &c) {
    printf("[INFO]\t%4d: set volume : %d %s\n", __LINE__, c.p2, __func__);
    if (c.p1 == 0)
        return;
    SetAlsaMasterVolume(c.p2 > VOLUME_MAX ? VOLUME_MAX : c.p2);
}

static void guiSoundTest(const GuiCmd &c) {
    main_alsaReset();
    if (c.p2 < 1 || c.p2 > 3)
        return;
    if (c.p1 == 1)
        SendMsgTo_alsaPlay((uint32_t)(c.p2 + 204), 0);
    else if (c.p1 == 2)
        SendMsgTo_alsaPlay((uint32_t)(202 + c.p2), 0);
}

static void guiReset(const GuiCmd &) {
    printf("[INFO]\t%4d:MAIN(0):menu *****  SET_RESET.\n %s\n", __LINE__, __func__);
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 0, 1, 0, nullptr);
    SetLogFileSave();
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, CTRLTXT_ADMIN_REBOOT);
    sleepMs(2000);
    ktr_watchdog();
}

// ---- USB and firmware ---------------------------------------------------------------

static void guiUsbInfo(const GuiCmd &c) { menuUSB_info(c.p1); }

static void guiUsbData(const GuiCmd &c) {
    if (c.cmd == MQ_GUI_USB_GET_DATA)
        menuUSB_getData(c.p1, c.len, c.data);
    else
        menuUSB_setData(c.p1, c.p2, c.len, c.data);
}

static void guiFirmware(const GuiCmd &c) {
    if (c.cmd == MQ_GUI_USB_FWUPGRADE)
        menuUSB_fwUpgrade(c.len, c.data);
    else
        menuSetNetwork_Upgrade(c.p1);
}

static void guiMenuDefaultReq(const GuiCmd &) { menuSetDefault(0); }

// ---- Settings, attendance and the log screens ---------------------------------------------

// These handlers check the lengths they read and answer a wrong one themselves.
static void guiSetFace(const GuiCmd &c) { menuSetFace(c.p1, c.len, c.data); }
static void guiSetLcd(const GuiCmd &c) { menuSetLCD(c.p1, c.len, c.data); }
static void guiSetSound(const GuiCmd &c) { menuSetSOUND(c.p1, c.len, c.data); }
static void guiSetClear(const GuiCmd &c) { menuSetClearAck(c.p1); }
static void guiSetDevice(const GuiCmd &c) { menuSetDevice(c.p1, c.len, c.data); }
static void guiSetRegister(const GuiCmd &c) { menuSetRegister(c.p1, c.len, c.data); }
static void guiSetAttendance(const GuiCmd &c) { menuSetAttendance(c.p1, c.len, c.data); }
static void guiSetAttendanceTime(const GuiCmd &c) { menuSetAttendanceTime(c.p1, c.len, c.data); }
static void guiUserLog(const GuiCmd &c) { menuGetUserLog(c.cmd, c.p1, c.len, c.data); }
static void guiAlarmButton(const GuiCmd &c) { alarmButtonCommand(c.p1, c.p2); }
static void guiDeleteOldLog(const GuiCmd &) { deleteOldLog(); }

// ---- Users ------------------------------------------------------------------------------

static void guiRegistSave(const GuiCmd &c) { menuUserRegistSave(c.len, c.data); }
static void guiFaceStart(const GuiCmd &c) {
    soft_IR_Led(4);
    menuUserRegistFaceStart(c.p1, c.len, c.data);
}
static void guiUidCheck(const GuiCmd &c) { menuUserUIDCheckDuplicate(c.cmd, c.len, c.data); }
static void guiItemReset(const GuiCmd &) { menuItemReset(); }
static void guiNetRegist(const GuiCmd &c) { userNetEnQueue(NETQ_KIND_REGIST, c.len, c.data); }

// As 1973, answered as 2930: p2 0 searches, 1 waits for a face, any other
// value resets the menu item.
static void guiUserFind(const GuiCmd &c) {
    g_tmSystem.menuState = 1;
    if (c.p2 == 0)
        menuUserInfo_for(c.cmd, c.p1, c.len, c.data);
    else if (c.p2 == 1)
        menuUserInfo_forFace(c.cmd);
    else
        menuItemReset();
}

static void guiUserDelete(const GuiCmd &c) {
    if (c.p1 == 0)
        menuUserDelete(c.len, c.data);
    else if (c.p1 == 1)
        userNetEnQueue(NETQ_KIND_DELETE, c.len, c.data);
}

static void guiUserDeleteAll(const GuiCmd &c) {
    if (c.p1 > 4)
        return;
    if (c.p2 == 0)
        menuUserDeleteAll(c.p1);
    else
        userNetEnQueue(c.p1, 0, nullptr);
}

static void guiUserCounts(const GuiCmd &) { menuUserReqInfo(); }
static void guiChangeSave(const GuiCmd &c) { menuUserChangeSave(c.len, c.data); }

static void guiUserInfo(const GuiCmd &c) {
    g_tmSystem.menuState = 1;
    if (c.p2 == 0)
        menuUserInfo_for(c.cmd, c.p1, c.len, c.data);
    else if (c.p2 == 1)
        menuUserInfo_forFace(c.cmd);
    else
        menuItemReset();
}

static void guiAdminList(const GuiCmd &) { menuGetAdminUser(); }

static void guiUserCount(const GuiCmd &) {
    int id = find_userCnt();
    uint16_t v = id > 0 ? (uint16_t)id : 0xFFFF;
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    SendMsgToGUI(MQ_MGUI_USER_COUNT, 1, 0, sizeof b, b);
}

// ---- Network and synchronisation ---------------------------------------------------------

static void guiNetTcp(const GuiCmd &c) { menuSetNetwork_TCP(c.p1, c.len, c.data); }
static void guiNetDdns(const GuiCmd &c) { menuSetNetwork_DDNS(c.p1, c.len, c.data); }

static void guiNetSwTest(const GuiCmd &c) {
    if (c.p1 != 1)
        return;
    printf("[INFO]\t%4d:SW Test %s\n", __LINE__, __func__);
    int status = 0;
    char text[32] = {0};
    sm_getManagerStatus(&status, text);
    SendMsgToGUI(MQ_MGUI_NET_SW_TEST, 1, status == 1 ? 0 : 1, 0, nullptr);
}

static void guiResendUser(const GuiCmd &c) { resendUser_forNet(c.p1, c.len, c.data); }
static void guiNewUserCount(const GuiCmd &) { netNewUserCount(); }
static void guiNewLogCount(const GuiCmd &) { netNewLogCount(); }
static void guiGetNewUser(const GuiCmd &) { getNewUser_forNet(); }
static void guiNewUserOk(const GuiCmd &c) { sendOkNewUser_forNet(c.len < INFO_S_SIZE ? c.len : INFO_S_SIZE, c.data); }
static void guiGetNewLog(const GuiCmd &) { getNewLog_forNet(); }
static void guiNewLogOk(const GuiCmd &c) { sendOkNewLog_forNet(c.len < 68 ? c.len : 68, c.data); }
static void guiGetUser(const GuiCmd &c) { getUserData_forNet(c.len < 4 ? c.len : 4, c.data); }

// ---- Device, camera, LEDs ----------------------------------------------------------------

static void guiDeviceControl(const GuiCmd &) {
    if (!(g_tmSystem.eventFlags & EVF_KEEP_HOLD))
        menuResultEnded();
}

static void guiMenuState(const GuiCmd &c) {
    bool open = c.p1 == 1;
    if (sCommon *s = commonArea())
        sm_st32(&s->userMenuStatus, open ? 1 : 0);
    g_tmSystem.menuState = open ? 1 : 0;
}

static void guiCameraOnOff(const GuiCmd &c) {
    if (c.p1 == 1) {
        sm_faceaCamOn();
        SendMsgToGUI(MQ_MGUI_CAMERA_ON, c.p2, 0, 0, nullptr);
    } else {
        sm_faceaCamOff();
    }
}

static void guiLedOnOff(const GuiCmd &c) {
    if (c.p1 == 1) {
        soft_IR_Led(4);
        printf("[INFO]\t%4d: ------------ MQ_GUI_LED_ONOFF PARAM_1 ON %s\n", __LINE__, __func__);
    } else if (c.p1 == 2) {
        set_upled(4);
        set_Clolrled(0);
        printf("[INFO]\t%4d: ------------ MQ_GUI_LED_ONOFF PARAM_1 ON__2 %s\n", __LINE__, __func__);
    } else {
        soft_IR_Led(0);
        set_Clolrled(0);
        printf("[INFO]\t%4d: ------------ MQ_GUI_LED_ONOFF PARAM_1 OFF %s\n", __LINE__, __func__);
    }
}

static void guiFaceAck(const GuiCmd &c) { userInfoAck_forFace(c.p1, c.len, c.data); }

// Face commands passed on to term_facecam.
static void guiFaceStop(const GuiCmd &) { toFacecam(MQ_MCAM_FACE_STOP); }
static void guiEnrollComplete(const GuiCmd &) { toFacecam(MQ_MCAM_FACE_ENROLL_COMPLETE); }
static void guiRecognizeStart(const GuiCmd &) { toFacecam(MQ_MCAM_FACE_RECOGNIZE_START); }
static void guiEnrollCancel(const GuiCmd &c) { toFacecam(MQ_MCAM_FACE_ENROLL_CANCLE, c.p1); }
static void guiEnrollPreview(const GuiCmd &) { toFacecam(MQ_MCAM_FACE_FACE_ENROLL_PREVIEW); }
static void guiEnrollStep(const GuiCmd &c) { toFacecam(MQ_MCAM_FACE_ENROLL_STEP, 0, c.p1); }
static void guiFaceUpdate(const GuiCmd &c) { toFacecam(MQ_MCAM_FACE_UPDATE, 0, c.p1); }

static void guiPlayTts(const GuiCmd &c) {
    uint16_t n = c.len < TTS_TEXT_MAX ? c.len : TTS_TEXT_MAX;
    char text[TTS_TEXT_MAX + 1] = {0};
    if (n)
        memcpy(text, c.data, n);
    printf("[INFO]\t%4d:  MQ_GUI_SOUND_PLAYTTS %s\n", __LINE__, text);
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_TTS_CONTROL, 2, c.p2, n, c.data);
}

static void guiLcdSleep(const GuiCmd &c) { SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_LCD_POWER, c.p1, c.p2, 0, nullptr); }

// A door open that carries its time of request (the REST road) is answered,
// and carried out only while it is fresh: a request that waited here (a
// stalled daemon) past its age is never acted on, as its caller has already
// been told it failed. The screen's own door opens carry nothing.
static void guiDoorOpen(const GuiCmd &c) {
    if (c.p1 != 1 || c.len < GUI_DOOR_REQUEST_SIZE) {
        if (CheckDoorOpen() == 0)
            SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr);
        return;
    }
    int64_t at = 0;
    for (int i = 7; i >= 0; i--)
        at = (int64_t)((uint64_t)at << 8 | c.data[i]);
    int64_t age = monotonicMs() - at;
    uint8_t result = GUI_DOOR_OPENED;
    if (age < 0 || age > GUI_DOOR_MAX_AGE_MS) {
        printf("[INFO]\t%4d:door open of %lld ms ago dropped %s\n", __LINE__, (long long)age, __func__);
        result = GUI_DOOR_TOO_LATE;
    } else if (CheckDoorOpen() != 0 || SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, 0, nullptr) != 0) {
        result = GUI_DOOR_REFUSED;
    }
    SendMsgToGUI(MQ_MGUI_DOOR_OPEN_DONE, result, 0, 4, c.data + 8);
}

static void guiEnrollFaceMode(const GuiCmd &c) {
    if (sCommon *s = commonArea())
        sm_st32(&s->lightMode, c.p1 == 1 ? 0x20 : 0x29);
}

static void guiKeepEnrolPhotos(const GuiCmd &c) {
    if (sCommon *s = commonArea())
        sm_st32(&s->keepEnrolPhotos, c.p1 == 1 ? 1 : 0);
}

// ---- Factory ------------------------------------------------------------------------------

// Passed unchanged to term_io; its jig tests answer on their own.
static void guiToIo(const GuiCmd &c) { SendMsgToID(MSGQ_ID_IO, c.cmd, c.p1, c.p2, c.len, c.data); }

static void guiFactoryCamera(const GuiCmd &c) {
    switch (c.p1) {
    case 0:
        set_Clolrled(4);
        printf("[INFO]\t%4d: MQ_GUI_FACTORY_CAMERA ------------ FACTORY_START %s\n", __LINE__, __func__);
        break;
    case 1:
        set_Clolrled(0);
        printf("[INFO]\t%4d: MQ_GUI_FACTORY_CAMERA ------------ FACTORY_END %s\n", __LINE__, __func__);
        break;
    case 3:
        printf("[INFO]\t%4d: MQ_GUI_FACTORY_CAMERA ------------ FACTORY_SET %s\n", __LINE__, __func__);
        break;
    default: break;
    }
}

static void guiSetupFlag(const GuiCmd &) { SendMsgToGUI(MQ_MGUI_SETUP_FLAG, g_tmSetEnv.answer_6004, 0, 0, nullptr); }

// ---- The table ---------------------------------------------------------------------------

#define FWD_IO(code) {code, 0, guiToIo}

static constexpr GuiCmdEntry kGuiCmds[] = {
    {MQ_GUI_INIT, 0, guiInit},
    {MQ_GUI_MENU_CLOSE, 0, guiMenuClose},
    {MQ_GUI_SOUND_PLAY, 2, guiSoundPlay},
    {MQ_GUI_USER_REGIST_SAVE, 70, guiRegistSave},
    {MQ_GUI_USER_REGIST_ENTER, 0, guiRegistEnter},
    {MQ_GUI_USER_REGIST_FACE_START, 22, guiFaceStart},
    {MQ_GUI_USER_UID_CHECK, 0, guiUidCheck},
    {MQ_GUI_MENU_ITEM_RESET, 0, guiItemReset},
    {MQ_GUI_NET_USER_REGIST, GUI_USER_SIZE, guiNetRegist},
    {MQ_GUI_USER_DEL_INFO, 0, guiUserFind},
    {MQ_GUI_USER_DELETE, 0, guiUserDelete},
    {MQ_GUI_USER_DELETE_ALL, 0, guiUserDeleteAll},
    {MQ_GUI_USER_REQ_INFO, 0, guiUserCounts},
    {MQ_GUI_USER_CHANGE_SAVE, 38, guiChangeSave},
    {MQ_GUI_SET_FACE, 0, guiSetFace},
    {MQ_GUI_SET_LCD, 0, guiSetLcd},
    {MQ_GUI_SET_LCD_BRIGHT, 0, guiLcdBright},
    {MQ_GUI_SET_TIME, 6, guiSetTime},
    {MQ_GUI_SET_SOUND, 0, guiSetSound},
    {MQ_GUI_SET_VOLUME, 0, guiSetVolume},
    {MQ_GUI_SOUND_TEST, 0, guiSoundTest},
    {MQ_GUI_SET_CLEAR, 0, guiSetClear},
    {MQ_GUI_SET_RESET, 0, guiReset},
    {MQ_GUI_USB_INFO, 0, guiUsbInfo},
    {MQ_GUI_USB_GET_DATA, 0, guiUsbData},
    {MQ_GUI_USB_SET_DATA, 0, guiUsbData},
    {MQ_GUI_USB_FWUPGRADE, 0, guiFirmware},
    {MQ_GUI_MENU_DEFAULT_REQ, 0, guiMenuDefaultReq},
    {MQ_GUI_USER_INFO, 0, guiUserInfo},
    {MQ_GUI_ADMIN_LIST, 0, guiAdminList},
    {MQ_GUI_GET_USER_LOG, 0, guiUserLog},
    {MQ_GUI_GET_USER_LOG_COUNT, 0, guiUserLog},
    {MQ_GUI_SET_DEVICE, 0, guiSetDevice},
    {MQ_GUI_SET_REGISTER, 0, guiSetRegister},
    {MQ_GUI_SET_ATTENDANCE, 0, guiSetAttendance},
    {MQ_GUI_SET_ATTENDANCE_TIME, 0, guiSetAttendanceTime},
    {MQ_GUI_SET_NETWORK_TCP, 0, guiNetTcp},
    {MQ_GUI_SET_NETWORK_DDNS, 0, guiNetDdns},
    {MQ_GUI_NET_SW_TEST, 0, guiNetSwTest},
    {MQ_GUI_NET_FWUPGRADE, 0, guiFirmware},
    {MQ_GUI_DEVICE_CONTROL, 0, guiDeviceControl},
    {MQ_GUI_MENU_STATE, 0, guiMenuState},
    {MQ_GUI_CAMERA_ONOFF, 0, guiCameraOnOff},
    {MQ_GUI_LED_ONOFF, 0, guiLedOnOff},
    {MQ_GUI_ALARM_BUTTON, 0, guiAlarmButton},
    {MQ_GUI_NET_RESEND_USER, 0, guiResendUser},
    {MQ_GUI_USER_INFO_FACE_ACK, 0, guiFaceAck},
    {MQ_GUI_FACE_STOP, 0, guiFaceStop},
    {MQ_GUI_FACE_ENROLL_COMPLETE, 0, guiEnrollComplete},
    {MQ_GUI_FACE_RECOGNIZE_START, 0, guiRecognizeStart},
    {MQ_GUI_FACE_ENROLL_CANCEL, 0, guiEnrollCancel},
    {MQ_GUI_DELETE_OLD_LOG, 0, guiDeleteOldLog},
    {MQ_GUI_SOUND_PLAYTTS, 0, guiPlayTts},
    {MQ_GUI_FACE_ENROLL_PREVIEW, 0, guiEnrollPreview},
    {MQ_GUI_LCD_SLEEP, 0, guiLcdSleep},
    {MQ_GUI_DOOR_OPEN, 0, guiDoorOpen},
    {MQ_GUI_USER_COUNT, 0, guiUserCount},
    {MQ_GUI_NET_NEW_USER_COUNT, 0, guiNewUserCount},
    {MQ_GUI_NET_NEW_LOG_COUNT, 0, guiNewLogCount},
    {MQ_GUI_NET_GET_NEW_USER, 0, guiGetNewUser},
    {MQ_GUI_NET_NEW_USER_OK, 8, guiNewUserOk},
    {MQ_GUI_NET_GET_NEW_LOG, 0, guiGetNewLog},
    {MQ_GUI_NET_NEW_LOG_OK, 4, guiNewLogOk},
    {MQ_GUI_NET_GET_USER, 4, guiGetUser},
    {MQ_GUI_FACE_ENROLL_STEP, 0, guiEnrollStep},
    {MQ_GUI_ENROLL_FACE_MODE, 0, guiEnrollFaceMode},
    {MQ_GUI_KEEP_ENROLL_PHOTOS, 0, guiKeepEnrolPhotos},
    {MQ_GUI_FACE_UPDATE, 0, guiFaceUpdate},
    FWD_IO(MQ_GUI_FACTORY_MENU),
    FWD_IO(MQ_GUI_FACTORY_PWR),
    FWD_IO(MQ_GUI_FACTORY_LCD_TOUCH),
    FWD_IO(MQ_GUI_FACTORY_LCD_PIXEL),
    FWD_IO(MQ_GUI_FACTORY_SOUND_PLAY),
    FWD_IO(MQ_GUI_FACTORY_SOUND_VOL),
    FWD_IO(MQ_GUI_FACTORY_STATE_LED),
    FWD_IO(MQ_GUI_FACTORY_IO_RELAY),
    FWD_IO(MQ_GUI_FACTORY_DOOR_SENSOR),
    FWD_IO(MQ_GUI_FACTORY_GPIO_INPUT),
    FWD_IO(MQ_GUI_FACTORY_SENSOR_TOF),
    FWD_IO(MQ_GUI_FACTORY_SENSOR_LIGHT),
    FWD_IO(MQ_GUI_FACTORY_NET_RS422),
    {MQ_GUI_FACTORY_CAMERA, 0, guiFactoryCamera},
    FWD_IO(MQ_GUI_FACTORY_CARD),
    FWD_IO(MQ_GUI_FACTORY_VERSION),
    FWD_IO(MQ_GUI_FACTORY_RTC),
    FWD_IO(MQ_GUI_FACTORY_MAC),
    FWD_IO(MQ_GUI_FACTORY_MEMORY_EMMC),
    FWD_IO(MQ_GUI_FACTORY_MEMORY_SD),
    FWD_IO(MQ_GUI_FACTORY_MEMORY_USB),
    FWD_IO(MQ_GUI_FACTORY_RESTART),
    FWD_IO(MQ_GUI_FACTORY_MEMORY_RESET),
    FWD_IO(MQ_GUI_FACTORY_MICOM_UPDATE),
    FWD_IO(MQ_GUI_FACTORY_BLE),
    FWD_IO(MQ_GUI_BUTTON_SOUND),
    {MQ_GUI_REQ_SETUP_FLAG, 0, guiSetupFlag},
};

static constexpr bool tableSorted() {
    for (size_t i = 1; i < sizeof kGuiCmds / sizeof kGuiCmds[0]; i++)
        if (kGuiCmds[i - 1].cmd >= kGuiCmds[i].cmd)
            return false;
    return true;
}
static_assert(tableSorted(), "the command table is searched by halves: keep it sorted and unique");

const GuiCmdEntry *guiCmdFind(int cmd) {
    size_t lo = 0, hi = sizeof kGuiCmds / sizeof kGuiCmds[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kGuiCmds[mid].cmd < cmd)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < sizeof kGuiCmds / sizeof kGuiCmds[0] && kGuiCmds[lo].cmd == cmd)
        return &kGuiCmds[lo];
    return nullptr;
}

void decodePacket(uint32_t w0, uint32_t w1, const uint8_t *payload) {
    GuiCmd c;
    c.cmd = (int)(w0 >> 16);
    c.p1 = (uint8_t)(w1 & 0xFF);
    c.p2 = (uint8_t)((w1 >> 8) & 0xFF);
    c.len = payload ? (uint16_t)(w1 >> 16) : 0;
    c.data = c.len ? payload : nullptr;
    const GuiCmdEntry *e = guiCmdFind(c.cmd);
    if (!e) {
        printf("[INFO]\t%4d:GUI(0): cmd %d p1 %u p2 %u len %u ignored %s\n", __LINE__, c.cmd, c.p1, c.p2, c.len,
               __func__);
        return;
    }
    if (c.len < e->minLen) {
        printf("[INFO]\t%4d:GUI(0):Err- cmd %d payload %u shorter than %u, refused %s\n", __LINE__, c.cmd, c.len,
               e->minLen, __func__);
        return;
    }
    e->handler(c);
}
