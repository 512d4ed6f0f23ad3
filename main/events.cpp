// Events from term_io (id 3) and term_facecam (id 4), mostly turned into GUI
// frames, and the builders of the configuration messages sent back.
#include "events.h"

#include <stdio.h>
#include <string.h>

#include "access.h"
#include "guilink.h"
#include "msgqserver.h"
#include "settings.h"
#include "term/board.h"
#include "term/facecmd.h"
#include "term/shm.h"

Shared<uint8_t> g_fwNetInstalling{0};
Shared<uint8_t> g_ioReportedState{0};

static int32_t sharedDeviceError(void) {
    sCommon *c = (sCommon *)sm_getSharedCommonAddress();
    return c ? sm_ld32(&c->cur_imx6_err) : 0;
}

int SendMsgToEVENT(int kind) {
    const TmSetEnv &e = g_tmSetEnv;
    if (kind == MQ_MEVENT_EVENT_CONFIG) {
        uint8_t d[EVENT_CONFIG_SIZE] = {0};
        bool cafe = e.dev_mode == 2;
        d[0] = cafe ? 1 : e.forced_open_off;
        d[1] = cafe ? 1 : e.lock_off;
        memcpy(d + 2, e.forced_open_win, 4);
        memcpy(d + 6, e.lock_win, 4);
        d[10] = cafe ? e.meal_door_time : e.door_open_time;
        d[11] = e.devDoorOn;
        d[12] = e.door_event_opt;
        d[13] = (uint8_t)(e.devControllor & 0xFF);
        d[14] = 0;
        d[15] = (g_tmSystem.flagControl & FLAGCTRL_GUI_HELLO) ? 1 : 0;
        d[16] = e.dev_opt_116;
        d[17] = e.dev_opt_123;
        return SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_EVENT_CONFIG, 0, 0, sizeof d, d);
    }
    if (kind == MQ_MEVENT_LED_STATE) {
        uint8_t p1 = g_tmSystem.deviceError ? 64 : (e.status_led ? 32 : 128);
        return SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_LED_STATE, p1, 0, 0, nullptr);
    }
    return 0;
}

int SendMsgToRS422(int kind) {
    if (kind != MQ_MEVENT_DEVICE_SET)
        return 0;
    const TmSetEnv &e = g_tmSetEnv;
    uint8_t d[DEVICE_SET_SIZE] = {0};
    d[0] = e.configured == 1 ? e.dev_opt_95 : 0;
    d[8] = (uint8_t)(e.devControllor & 0xFF);
    d[9] = 1;
    d[10] = e.ver_bytes[57 - 54];
    d[11] = e.ver_bytes[58 - 54];
    d[12] = g_ioReportedState;
    return SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_SET, 0, 0, sizeof d, d);
}

int SendMsgToFaceCAMERA(int kind) {
    if (kind != MQ_MCAM_FACE_CONFIG)
        return 0;
    const TmSetEnv &e = g_tmSetEnv;
    uint8_t d[FACE_CONFIG_SIZE] = {e.thumb_mode, e.face_level, e.face_hide_photo,
                                   e.face_config_opt, e.face_opt_65, e.face_opt_66};
    SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_CONFIG, 0, 0, sizeof d, d);
    return SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_CONFIG, 0, 0, sizeof d, d);
}

void modeErrorControl(int mode, int value) {
    if (value == 0 && sharedDeviceError() != 0)
        value = 10;
    uint32_t old = g_tmSystem.deviceError.exchange((uint32_t)value);
    if (old != (uint32_t)value)
        SendMsgToEVENT(MQ_MEVENT_LED_STATE);
}

void controlLEDfromRS422(const uint8_t *data) {
    if (!data)
        return;
    if (data[1] == 2) {
        uint32_t v = data[2] < 2 ? 0 : 255;
        if (g_tmSystem.deviceError.exchange(v) != v)
            SendMsgToEVENT(MQ_MEVENT_LED_STATE);
    } else if (data[1] == 3) {
        uint32_t cur = g_tmSystem.mode_guiState, next = cur;
        switch (data[2]) {
        case 1: next = 2; break;
        case 2: next = 1; break;
        case 3: next = 13; break;
        case 4: next = (cur == 13 || cur == 0) ? 15 : 14; break;
        default: break;
        }
        if (next != cur) {
            g_tmSystem.mode_guiState = next;
            SendMsgToEVENT(MQ_MEVENT_LED_STATE);
        }
    }
}

void controlAudiofromRS422(const uint8_t *pair) {
    uint8_t d[6] = {0, g_tmSetEnv.alarm_sound, g_tmSetEnv.siren, 0, 0, 0};
    if (pair && pair[0] && pair[1]) {
        d[3] = 1;
        d[4] = pair[0];
        d[5] = pair[1];
    }
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_AUDIO_PATTERN, 0, 0, sizeof d, d);
}

void modeAarmControl(void) {}

static void forward(int guiCmd, const uint8_t *p) {
    SendMsgToGUI(guiCmd, msg_p1(p), msg_p2(p), msg_len(p), msg_data(p));
}

void rs422EventProcess(int cmd, const uint8_t *p) {
    switch (cmd) {
    case MQ_MEVENT_PRESENCE:
        if (msg_p1(p) == 1) {
            if (!g_fwNetInstalling)
                SendMsgToGUI(MQ_MGUI_DETECT, 1, 0, 0, nullptr);
        } else if (msg_p1(p) == 0) {
            SendMsgToGUI(MQ_MGUI_DETECT, 0, 0, 0, nullptr);
        }
        break;
    case MQ_MEVENT_DEVICE_ERROR: {
        int32_t w = sharedDeviceError();
        uint8_t le[4] = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)(w >> 24)};
        SendMsgToGUI(MQ_MGUI_MODE_ERROR, 0, 0, sizeof le, le);
        modeErrorControl(0, msg_p1(p) ? 10 : 0);
        break;
    }
    case MQ_MEVENT_DEVICE_STATE:
        if (msg_p2(p))
            SendMsgTo_alsaPlay(203, 0);
        else
            g_ioReportedState = msg_p1(p);
        break;
    case MQ_MEVENT_JIG_IO_INPUT: forward(MQ_MGUI_FACTORY_GPIO_INPUT, p); break;
    case MQ_MEVENT_JIG_TOF: forward(MQ_MGUI_FACTORY_SENSOR_TOF, p); break;
    case MQ_MEVENT_JIG_SOUND: forward(MQ_MGUI_FACTORY_SOUND_PLAY, p); break;
    case MQ_MEVENT_JIG_TR_STATE: forward(MQ_MGUI_FACTORY_TR_STATE, p); break;
    case MQ_MEVENT_JIG_TR_STATE2: forward(MQ_MGUI_FACTORY_TR_STATE3, p); break;
    case MQ_MEVENT_JIG_RTC: forward(MQ_MGUI_FACTORY_RTC, p); break;
    case MQ_MEVENT_JIG_MAC: forward(MQ_MGUI_FACTORY_MAC, p); break;
    case MQ_MEVENT_JIG_CAMERA:
        printf("[INFO]\t%4d:MQ_EVENT_JIG_TEST_camera, %d, %d, %d, %p %s\n", __LINE__, msg_p1(p), msg_p2(p),
               msg_len(p), (const void *)msg_data(p), __func__);
        break;
    case MQ_MEVENT_AUDIO_BUSY:
        if (msg_p1(p) == 0 && (g_tmSystem.flagControl & FLAGCTRL_SYNC_PENDING)) {
            g_tmSystem.flagControl &= (uint16_t)~FLAGCTRL_SYNC_PENDING;
            const char *argv[] = {"sync", nullptr};
            board_run(argv);
        }
        break;
    case MQ_DAEMON_STARTED:
        SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 0, 0, 0, nullptr);
        if (g_tmSystem.flagControl & FLAGCTRL_GUI_HELLO) {
            SendMsgTo(MSGQ_ID_IO, MQ_MEVENT_NFC_START);
            SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 1, g_tmSystem.deviceControl, 0, nullptr);
            SendMsgToEVENT(MQ_MEVENT_LED_STATE);
            SendMsgToEVENT(MQ_MEVENT_EVENT_CONFIG);
        }
        break;
    case MQ_DAEMON_ALIVE:
        g_wdTimer.reply_ticks[1] = 0;   // channels: 0 authentication, 1 term_io, 2 term_facecam
        break;
    case MQ_MEVENT_JIG_DOOR_SENSOR: forward(MQ_MGUI_FACTORY_DOOR_SENSOR, p); break;
    case MQ_MEVENT_MEMORY_EMMC:
        printf("[INFO]\t%4d:MQ_MEVENT_MEMORY_EMMC, %d, %d, %d, %p %s\n", __LINE__, msg_p1(p), msg_p2(p), msg_len(p),
               (const void *)msg_data(p), __func__);
        forward(MQ_MGUI_FACTORY_MEMORY_EMMC, p);
        break;
    case MQ_MEVENT_MEMORY_SD:
        printf("[INFO]\t%4d:MQ_MEVENT_MEMORY_SD, %d, %d, %d, %p %s\n", __LINE__, msg_p1(p), msg_p2(p), msg_len(p),
               (const void *)msg_data(p), __func__);
        forward(MQ_MGUI_FACTORY_MEMORY_SD, p);
        break;
    case MQ_MEVENT_MEMORY_USB:
        printf("[INFO]\t%4d:MQ_MEVENT_MEMORY_USB, %d, %d, %d, %p %s\n", __LINE__, msg_p1(p), msg_p2(p), msg_len(p),
               (const void *)msg_data(p), __func__);
        forward(MQ_MGUI_FACTORY_MEMORY_USB, p);
        break;
    default:
        break;
    }
}

// The recognition data of the face block: user id and photo name.
static void recogData(DbUserMin *u) {
    memset(u, 0, sizeof *u);
    sm_faceaGetRecogData(u);
}

void faceCameraProcess(int cmd, const uint8_t *p) {
    switch (cmd) {
    case MQ_DAEMON_STARTED:
        SendMsgToFaceCAMERA(MQ_MCAM_FACE_CONFIG);
        break;
    case MQ_DAEMON_ALIVE:
        g_wdTimer.reply_ticks[2] = 0;
        break;
    case MQ_MCAM_ENROLL_PROGRESS: {
        uint8_t step = msg_p2(p);
        if (step >= 1 && step <= 4) {
            SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 0, step, 0, nullptr);
            SendMsgTo_alsaPlay(208, 0);
        } else if (step == 5) {
            DbUserMin u;
            recogData(&u);
            // During enrolment the block holds the enrolment photo name.
            char path[33] = {0};
            memcpy(path, u.IMAGE[0] ? u.IMAGE : u.eventPhoto, 32);
            printf("[INFO]\t%4d:image path %s\n %s\n", __LINE__, path, __func__);
            uint8_t rec[TRESULT_SIZE] = {0};
            if (path[0])
                memcpy(rec + 40, path, 32);
            SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 3, 100, sizeof rec, rec);
        } else if (step == 6) {
            // The record is passed on only when it arrived whole.
            uint8_t rec[TRESULT_SIZE] = {0};
            if (msg_take(p, rec, TRESULT_SIZE) == 0)
                SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 4, 0, sizeof rec, rec);
            else
                printf("[INFO]\t%4d:MAIN(0):Err-FACE(1) short record %u %s\n", __LINE__, msg_len(p), __func__);
        } else if (step == 10) {
            SendMsgToGUI(MQ_MGUI_FACE_ENROLL, 12, 0, 0, nullptr);
        }
        break;
    }
    case MQ_MCAM_FACE_BOX: {
        uint8_t rec[TRESULT_SIZE] = {0};
        if (msg_take(p, rec, TRESULT_SIZE) == 0)
            SendMsgToGUI(MQ_MGUI_FACE_BOX, msg_p1(p), msg_p2(p), sizeof rec, rec);
        break;
    }
    case MQ_MCAM_FACE_SEEN:
        SendMsgTo_alsaPlay(4, 0);
        if (msg_p2(p) == 1)
            SendMsgToID(MSGQ_ID_FACECAM, MQ_MCAM_FACE_ENROLL_STEP, 0, 0, 0, nullptr);
        break;
    case MQ_MCAM_THUMB_DONE: {
        DbUserMin u;
        recogData(&u);
        info_s info;
        memset(&info, 0, sizeof info);
        memcpy(info.UID, u.UID, sizeof info.UID);
        memcpy(info.photo, u.eventPhoto, sizeof info.photo);
        SendMsgToGUI(MQ_MGUI_FACE_THUMB, 1, 0, sizeof info, &info);
        break;
    }
    case MQ_MCAM_PERSON_DELETED: {
        info_s info;
        memset(&info, 0, sizeof info);
        uint16_t n = msg_len(p) < 11 ? msg_len(p) : 11;
        memcpy(info.UID, msg_data(p), n);
        SendMsgToGUI(MQ_MGUI_USER_DELETE, 2, 0, sizeof info, &info);
        break;
    }
    case MQ_MCAM_ENGINE_FAIL:
        SendMsgToGUI(MQ_MGUI_NOTICE, 38, 0, 0, nullptr);
        break;
    default:
        break;
    }
}
