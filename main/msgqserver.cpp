#include "msgqserver.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <atomic>

#include "access.h"
#include "events.h"
#include "settings.h"
#include "system.h"
#include "term/msgq.h"

const uint32_t g_AudioSiren[4] = {201, 203, 204, 205};

// Set by "MSGQ" at start and by the stop, read by every sender thread.
static std::atomic<int> g_serverQ{-1};
static std::atomic<int> g_clientQ{-1};

// term_main asks for 492 bytes after the mtype word.
static const size_t kServerRecv = 492;

static void drain(int q) {
    MsgQPacket junk;
    while (msgq_recv(q, &junk, 500, 0, IPC_NOWAIT) >= 0) {
    }
}

int msgQueueStarting(void) {
    // Opened at start before the threads; "MSGQ" keeps what is open.
    if (g_serverQ >= 0 && g_clientQ >= 0)
        return 0;
    // Only the terminal's own user may talk to term_main: a queue another
    // user made first is removed and made again (msgq_openOwned).
    g_serverQ = msgq_openOwned(MSGQ_KEY_SERVER);
    if (g_serverQ < 0)
        return -1;
    drain(g_serverQ);
    g_clientQ = msgq_openOwned(MSGQ_KEY_CLIENT);
    if (g_clientQ < 0)
        return -1;
    drain(g_clientQ);
    return 0;
}

int msgQueneEnding(void) {
    int r = 0;
    // The stop and "MSGQ" may both end the queues: each id is taken once.
    int server = g_serverQ.exchange(-1);
    int client = g_clientQ.exchange(-1);
    if (server >= 0)
        r = msgctl(server, IPC_RMID, nullptr);
    if (client >= 0)
        r = msgctl(client, IPC_RMID, nullptr);
    return r;
}

int readfromServerMsgQ(MsgQPacket *buffer) { return msgq_recv(g_serverQ, buffer, kServerRecv, 0, 0); }

int SendMsgToID(int id, int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data) {
    MsgQPacket pkt;
    return msgq_send(g_clientQ, msgq_make(&pkt, id, cmd, p1, p2, len, data), 0);
}

int SendMsgTo(int id, int cmd) { return SendMsgToID(id, cmd, 0, 0, 0, nullptr); }

int SendMsgToNoWait(int id, int cmd) {
    MsgQPacket pkt;
    return msgq_send(g_clientQ, msgq_make(&pkt, id, cmd, 0, 0, 0, nullptr), IPC_NOWAIT);
}

int sendtoClientMsgQ(MsgQPacket pkt) { return msgq_send(g_clientQ, &pkt, 0); }

static int queueCount(int q) {
    struct msqid_ds ds;
    if (q < 0 || msgctl(q, IPC_STAT, &ds) < 0)
        return -1;
    return (int)ds.msg_qnum;
}

int clearCliMsgQ(long mtype) {
    int n = queueCount(g_clientQ);
    if (n < 0)
        return -1;
    MsgQPacket junk;
    for (int i = 0; i < n; i++)
        if (msgq_recv(g_clientQ, &junk, 500, mtype, IPC_NOWAIT) < 0)
            break;
    return 0;
}

int getCountServerMsgQ(void) { return queueCount(g_serverQ); }
int getCountCliMsgQ(void) { return queueCount(g_clientQ); }

void msgQueueWake(void) {
    // mtype 1 names no sender: the loop drops it after seeing the stop.
    MsgQPacket pkt;
    if (msgq_send(g_serverQ, msgq_make(&pkt, 1, 0, 0, 0, 0, nullptr), IPC_NOWAIT) != 0)
        msgQueneEnding();
}

int SendMsgTo_alsaPlay(uint32_t sound, uint8_t instant) {
    int language = env_language();
    printf("[INFO]\t%4d:PROC :::: SendMsgTo_alsaPlay main ..... sound[%u] instant[%d] language[%d] %s\n",
           __LINE__, sound, instant, language, __func__);
    if (sound == 254) {
        unsigned siren = (unsigned)env_siren();
        sound = g_AudioSiren[siren < 4 ? siren : 0];
    } else if (sound >= 1 && sound <= 101 && language == 1) {
        sound += 100;
    }
    uint8_t payload[4] = {(uint8_t)sound, (uint8_t)(sound >> 8), (uint8_t)(sound >> 16),
                          (uint8_t)(sound >> 24)};
    return SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_SOUND_PLAY, 0, instant, 4, payload);
}

int main_alsaReset(void) { return SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_AUDIO_RESET, 1, 0, 0, nullptr); }

void *threadMSGQfunction(void *name) {
    int policy = 0;
    struct sched_param sp;
    pthread_getschedparam(pthread_self(), &policy, &sp);
    printf("[INFO]\t%4d:MAIN(0):%s thread policy %d priority %d %s\n", __LINE__, (const char *)name,
           policy, sp.sched_priority, __func__);

    msgQueueStarting();
    if (g_tmSystem.flagControl & FLAGCTRL_GUI_HELLO)
        SendMsgToRS422(MQ_MEVENT_DEVICE_SET);

    MsgQPacket msg;
    while (g_running) {
        int got = readfromServerMsgQ(&msg);
        if (got < 0) {
            if (errno == EIDRM || errno == EINVAL) {
                // Queues gone: only the stop removes them; wait for it.
                struct timespec ts = {0, 50 * 1000 * 1000};
                nanosleep(&ts, nullptr);
            }
            continue;
        }
        if (!g_running)
            break;
        if (msg.mtype != MSGQ_ID_FACECAM && msg.mtype != MSGQ_ID_AUTH && msg.mtype != MSGQ_ID_IO)
            continue;
        // A length field that claims more than arrived is refused: handlers
        // read len bytes from the payload.
        if (msgq_checkedLen(&msg, got) < 0) {
            printf("[INFO]\t%4d:MAIN(0):Err-MSGQ(1) cmd %d len %u got %d %s\n", __LINE__, msg.cmd,
                   msg.len, got, __func__);
            continue;
        }
        const uint8_t *p = &msg.p1;
        switch (msg.mtype) {
        case MSGQ_ID_FACECAM:
            faceCameraProcess(msg.cmd, p);
            break;
        case MSGQ_ID_AUTH:
            rfidEventProcess(msg.cmd, p);
            break;
        case MSGQ_ID_IO:
            rs422EventProcess(msg.cmd, p);
            break;
        }
    }
    msgQueneEnding();
    printf("[INFO]\t%4d:MAIN(0):End %s thread\n %s\n", __LINE__, (const char *)name, __func__);
    return nullptr;
}
