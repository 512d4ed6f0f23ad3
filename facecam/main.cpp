// term_facecam: start-up, the command loop of the client queue and the
// command table that turns term_main's face commands into face command words,
// face block settings and engine calls.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "capture.h"
#include "facecam.h"
#include "faceengine.h"
#include "term/codes.h"
#include "term/gpio.h"
#include "term/msgq.h"
#include "term/shm.h"


std::atomic<int32_t> g_running{0};
int g_fcLogLevel = 0;
uint8_t g_userData[FUSER_RECORD_SIZE];
uint8_t g_FaceData[6];
std::atomic<int32_t> g_Color_View{0};
std::atomic<int32_t> usingRecognize{0};
std::atomic<int32_t> usingInitAlgo{0};

namespace {

// Stage of the last 2407 with a known step; -1 before the first.
int g_lastEnrollStage = -1;

static void destory(int sig) {
    g_running = 0;
    signal(sig, SIG_DFL);
}

// The user record of a command into g_userData (zero-filled past len).
void takeRecord(const MsgQPacket *pkt) {
    memset(g_userData, 0, sizeof g_userData);
    memcpy(g_userData, pkt->data, pkt->len < sizeof g_userData ? pkt->len : sizeof g_userData);
}

const char *uidOf(const uint8_t *record, char out[USER_ID_MAX_TEXT]) {
    memcpy(out, record + FUSER_OFF_UID, 16);
    out[16] = 0;
    return out;
}

void hConfig(const MsgQPacket *pkt) {
    memcpy(g_FaceData, pkt->data, sizeof g_FaceData);
    facea_set_cmd(pkt->cmd, g_FaceData);
    sm_faceaSetCmd(FCMD_CONFIG_UPDATE, nullptr);
}

void hDelete(const MsgQPacket *pkt) {
    takeRecord(pkt);
    FC_LOG("MQ_MCAM_FACE_DELETE");
    FC_LOG("usingInitAlgo = %d", usingInitAlgo.load());
    sm_faceaSetCmd(usingInitAlgo ? FCMD_DELETE_FACE : FCMD_DELETE_PERSON, g_userData);
}

void hReset(const MsgQPacket *pkt) {
    memset(g_userData + FUSER_OFF_UID, 0, 16);
    memcpy(g_userData + FUSER_OFF_UID, pkt->data, 16);
    sm_faceaSetCmd(FCMD_DELETE_FACE, g_userData);
}

void hStop(const MsgQPacket *) {
    sm_setFlagFaceaRun(0);
    sm_faceaSetCmd(FCMD_STOP, nullptr);
    sm_setFaceEnrollStart(0);
    facea_release();
    usingRecognize = 0;
    usingInitAlgo = 0;
}

void enrollStart(const MsgQPacket *pkt, uint32_t word) {
    takeRecord(pkt);
    char uid[USER_ID_MAX_TEXT];
    uidOf(g_userData, uid);
    int perUser = (g_userData[FUSER_OFF_FLAG] >> 5) & 1;
    facea_init(1, perUser, MQ_MCAM_FACE_ENROLL_START, uid);
    sm_setFaceEnrollStart(1);
    sm_setFlagFaceaRun(1);
    FC_LOG("uid = %s", uid);
    FC_LOG("type = %x", g_userData[FUSER_OFF_TYPE]);
    sm_faceaSetCmd(word, g_userData);
}

void hEnrollStart(const MsgQPacket *pkt) { enrollStart(pkt, FCMD_ENROLL_START); }
void hGlassesStart(const MsgQPacket *pkt) { enrollStart(pkt, FCMD_ENROLL_START_GLASSES); }

void hEnrollStep(const MsgQPacket *pkt) {
    if (pkt->p2 <= 4)
        g_lastEnrollStage = pkt->p2 + 2;
    if (g_lastEnrollStage >= 0)
        sm_setFaceEnrollStart(g_lastEnrollStage);
}

void hEnrollCancel(const MsgQPacket *) {
    sm_setFaceEnrollStart(1);
    sm_faceaSetCmd(FCMD_ENROLL_CANCEL, nullptr);
}

void hEnrollComplete(const MsgQPacket *) { sm_faceaSetCmd(FCMD_ENROLL_COMPLETE, nullptr); }
void hEnrollPreview(const MsgQPacket *) { sm_faceaSetCmd(FCMD_ENROLL_PREVIEW, nullptr); }

void hRecognizeStart(const MsgQPacket *pkt) {
    // The LCD wakes on every start, also when recognition already runs.
    msgQSendCmd_toRs422(MQ_MEVENT_LCD_POWER, 1, 0, 0, nullptr);
    if (usingRecognize)
        return;
    bool perUser = pkt->p1 == 1;
    if (perUser && pkt->len < FUSER_RECORD_SIZE) {
        FC_LOG("FACE(%d):ERR-short user record (%d bytes)", pkt->cmd, pkt->len);
        return;
    }
    usingRecognize = 1;
    usingInitAlgo = 1;
    if (perUser) {
        takeRecord(pkt);
        char uid[USER_ID_MAX_TEXT];
        facea_init(0, 1, MQ_MCAM_FACE_RECOGNIZE_START, uidOf(g_userData, uid));
    } else {
        facea_init(0, 0, MQ_MCAM_FACE_RECOGNIZE_START, nullptr);
    }
    sm_setFlagFaceaRun(1);
    sm_faceaSetCmd(FCMD_RECOG_START, perUser ? g_userData : nullptr);
    if (fc_get(&sCommon::recogCamera) == 0)
        soft_IR_Led(0);
}

void hUpdate(const MsgQPacket *pkt) {
    takeRecord(pkt);
    sm_faceaSetCmd(FCMD_DELETE_RENAME, g_userData);
}

void hViewToggle(const MsgQPacket *) {
    g_Color_View = 1 - g_Color_View;
    FC_LOG("g_Color_View : %d", g_Color_View.load());
    if (g_Color_View == 1) {
        set_upled(4);
        set_Clolrled(0);
    } else {
        set_upled(0);
        set_Clolrled(4);
    }
}

void hOption(const MsgQPacket *pkt) {
    static const int32_t values[6] = {15, 20, 25, 30, 35, 40};
    fc_set(&sCommon::engineOpt, pkt->p1 != 1);
    if (pkt->p2 <= 5)
        fc_set(&sCommon::engineOptValue, values[pkt->p2]);
}

void hCameraSet(const MsgQPacket *pkt) {
    fc_set(&sCommon::recogCamera, pkt->p1 == 1 ? 0 : pkt->p1 == 2 ? 2 : 1);
    g_Color_View = pkt->p2 == 1 ? 0 : 1;
}

void hAdd(const MsgQPacket *pkt) {
    takeRecord(pkt);
    sm_faceaSetCmd(FCMD_CONFIG_ADD_PERSON, g_userData);
}

void hInit(const MsgQPacket *pkt) {
    // p1 1 names a per-user gallery without a user: no sender uses it, and no
    // id can be read, so it opens the 1:N gallery as p1 0 does.
    if (pkt->p1 != 0)
        FC_LOG("FACE(%d):ERR-per-user gallery without a user, 1:N gallery opened", pkt->cmd);
    facea_init(0, 0, MQ_MCAM_FACE_INIT, nullptr);
    usingInitAlgo = 1;
}

void hRelease(const MsgQPacket *) {
    facea_release();
    usingRecognize = 0;
    usingInitAlgo = 0;
}

void hPendingOn(const MsgQPacket *) { fc_set(&sCommon::recogPending, 1); }
void hPendingOff(const MsgQPacket *) { fc_set(&sCommon::recogPending, 0); }

struct Command {
    int code;
    const char *name;
    int minLen;  // payload bytes the handler reads
    void (*handler)(const MsgQPacket *);
};

const Command kCommands[] = {
    {2401, "MQ_MCAM_FACE_CONFIG", 6, hConfig},
    {2402, "MQ_MCAM_FACE_DELETE", FUSER_RECORD_SIZE, hDelete},
    {2403, "MQ_MCAM_FACE_RESET", 16, hReset},
    {2404, "MQ_MCAM_FACE_STOP", 0, hStop},
    {2405, "MQ_MCAM_FACE_ENROLL_START", FUSER_RECORD_SIZE, hEnrollStart},
    {2406, "MQ_MCAM_FACE_GLASSES_START", FUSER_RECORD_SIZE, hGlassesStart},
    {2407, "MQ_MCAM_FACE_ENROLL_STEP", 0, hEnrollStep},
    {2408, "MQ_MCAM_FACE_ENROLL_CANCLE", 0, hEnrollCancel},
    {2409, "MQ_MCAM_FACE_ENROLL_COMPLETE", 0, hEnrollComplete},
    {2410, "MQ_MCAM_FACE_FACE_ENROLL_PREVIEW", 0, hEnrollPreview},
    {2411, "MQ_MCAM_FACE_RECOGNIZE_START", 0, hRecognizeStart},
    {2412, "MQ_MCAM_FACE_UPDATE", FUSER_RECORD_SIZE, hUpdate},
    {2413, "MQ_MCAM_FACE_VIEW_TOGGLE", 0, hViewToggle},
    {2414, "MQ_MCAM_FACE_OPTION", 0, hOption},
    {2415, "MQ_MCAM_FACE_CAMERA_SET", 0, hCameraSet},
    {2416, "MQ_MCAM_FACE_ADD", FUSER_RECORD_SIZE, hAdd},
    {2417, "MQ_MCAM_FACE_INIT", 0, hInit},
    {2418, "MQ_MCAM_FACE_RELESE", 0, hRelease},
    {2419, "MQ_MCAM_FACE_PENDING_ON", 0, hPendingOn},
    {2420, "MQ_MCAM_FACE_PENDING_OFF", 0, hPendingOff},
};

} // namespace

void facecam_dispatch(const MsgQPacket *pkt, int got) {
    if (pkt->cmd == MQ_DAEMON_STOP) {
        FC_LOG("MQ_DAEMON_STOP");
        g_running = 0;
        return;
    }
    for (const Command &c : kCommands) {
        if (c.code != pkt->cmd)
            continue;
        FC_LOG("%s", c.name);
        int len = got >= 0 ? msgq_checkedLen(pkt, got) : pkt->len;
        if (len < c.minLen) {
            FC_LOG("FACE(%d):ERR-%s refused: payload %d bytes, %d needed", c.code, c.name, len,
                   c.minLen);
            return;
        }
        c.handler(pkt);
        return;
    }
    // Other codes (the heartbeat 2002 among them) are not ours to act on.
}

void initialVariable(void) {
    memset(g_FaceData, 0, sizeof g_FaceData);
    g_running = 0;
    signal(SIGINT, destory);
}

void getElapsedTime(double start, double end) { printf("Elapsed Time: %lf sec\n", end - start); }

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);  // log lines reach a pipe as they happen
    fprintf(stderr, "=====================================================\n");
    fprintf(stderr, "[FACEA] main() -- : \n");
    fprintf(stderr, "=====================================================\n");
    if (argc > 1 && (argv[1][0] == 'd' || argv[1][0] == 't')) {
        SetLogFileStart("/mnt/data/logData", "fpc", 1024, 0);
        g_fcLogLevel = argv[1][0] == 'd' ? 1 : 2;
        SetLogOption(g_fcLogLevel);
    }
    initialVariable();
    usingRecognize = 0;
    // Queues and the shared block of another user are refused
    // (msgq_openOwned, sm_initSharedMemory): the program ends with status 1.
    if (msgQClientStarting(MSGQ_ID_FACECAM) != 0 || !sm_getSharedMemory()) {
        FC_LOG("FACE:ERR-message queue client or shared block cannot start");
        msgQClientEnding();
        SetLogFileSave();
        return 1;
    }
    g_running = 1;
    msgQSendCmd_faceCamera(MQ_DAEMON_STARTED, 0, 0, 0, nullptr);
    facea_Start();

    MsgQPacket buffer;
    while (g_running) {
        // The queue read retries after a signal, so a blocking read would
        // never see SIGINT; an empty queue is looked at again every 10 ms.
        if (readFromClientMsgQ(&buffer, 1, MSGQ_ID_FACECAM) == 0)
            facecam_dispatch(&buffer, -1);
        else
            fc_sleepMs(10);
        usleep(100);
    }
    facea_Stop();
    msgQClientEnding();
    SetLogFileSave();
    return 0;
}
