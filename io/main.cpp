// term_io: the hardware I/O daemon. Start-up, threads, message loop and
// shutdown; the command dispatcher is in dispatch.cpp.
#include <pthread.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <string.h>
#include <unistd.h>

#include "io.h"
#include "seriallink.h"
#include "term/dlog.h"
#include "term/gpio.h"
#include "term/led.h"
#include "term/msgq.h"
#include "term/sound.h"

std::atomic<int32_t> g_running_gpio_normal{0};
std::atomic<int32_t> g_running{0};
std::atomic<uint8_t> g_EventData[IO_EVENT_LEN];
std::atomic<uint8_t> g_door_open_force{0};
std::atomic<uint8_t> g_door_nc_force{0};
std::atomic<uint8_t> g_door_ctrl_time{0};

namespace {

int g_clientQid = -1;

pthread_t g_thLed, g_thGpio, g_thAudio, g_thCheck;
bool g_haveLed, g_haveGpio, g_haveAudio, g_haveCheck;

void destory(int) {
    g_running_gpio_normal = 0;
    g_running = 0;
    signal(SIGINT, SIG_DFL);
    // The receive restarts after a signal: a heartbeat to ourselves wakes it.
    if (g_clientQid >= 0) {
        struct {
            long mtype;
            int32_t body[3];
        } wake = {MSGQ_ID_IO, {MQ_DAEMON_HEARTBEAT, 0, 0}};
        msgsnd(g_clientQid, &wake, sizeof wake.body, IPC_NOWAIT);
    }
}

void initialVariable_Rs422() {
    g_running_gpio_normal = 0;
    g_running = 0;
    g_haveLed = g_haveGpio = g_haveAudio = g_haveCheck = false;
    for (auto &b : g_EventData)
        b = 0;
    g_EventData[IO_EV_PULSE_SECONDS] = 10;  // until the first configuration arrives
    g_door_open_force = 0;
    g_door_nc_force = 0;
    g_door_ctrl_time = 0;
    serial_initQueues();
    // No SA_RESTART: the signal interrupts the blocking receive.
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = destory;
    sigaction(SIGINT, &sa, nullptr);
}

void cleanupThread(pthread_t &th, bool &have) {
    if (!have)
        return;
    pthread_join(th, nullptr);
    have = false;
}

bool startThread(pthread_t &th, bool &have, const pthread_attr_t *attr, void *(*fn)(void *),
                 const char *arg) {
    int r = pthread_create(&th, attr, fn, const_cast<char *>(arg));
    have = r == 0;
    return have;
}

} // namespace

int msgQSendCmd_toRs422(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data) {
    MsgQPacket pkt;
    msgq_make(&pkt, MSGQ_ID_IO, cmd, p1, p2, len, data);
    sendtoServerMsgQ(pkt);
    usleep(10);
    return 0;
}

int msgQSendCmd_toFaceCamera(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data) {
    MsgQPacket pkt;
    msgq_make(&pkt, MSGQ_ID_FACECAM, cmd, p1, p2, len, data);
    sendClienttoClientMsgQ(pkt);
    usleep(10);
    return 0;
}

sCommon *io_common() { return static_cast<sCommon *>(sm_getSharedCommonAddress()); }

int32_t io_commonWord(int32_t sCommon::*field) {
    sCommon *c = io_common();
    if (!c)
        return 0;
    return __atomic_load_n(&(c->*field), __ATOMIC_RELAXED);
}

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && (argv[1][0] == 'd' || argv[1][0] == 't')) {
        SetLogFileStart("/mnt/data/logData", "422", 1024, 0);
        SetLogOption(argv[1][0] == 'd' ? 1 : 2);
    }
    initialVariable_Rs422();
    // The relay mode before the relay is touched: term_main's configuration
    // may come much later, or not at all while term_main cannot start.
    g_relayLockMode = door_modeFromSettings();
    door_lockRelay();
    allocateGpio();
    LedSet(0, LED_ON);
    LedSet(1, LED_ON);

    // Queues and the shared block of another user are refused
    // (msgq_openOwned, sm_initSharedMemory): term_io then ends with status 1.
    int status = 0;
    if (msgQClientStarting(MSGQ_ID_IO) != 0 || (g_clientQid = msgq_clientQueue()) < 0 ||
        !io_common()) {
        IO_LOG("422(%d):ERR- queues or shared block not usable, stopping", 3);
        status = 1;
    } else {
        g_running_gpio_normal = 1;
        g_running = 1;
        // Before any thread can ask for a sound: set up later, it would drop
        // the sounds asked for as soon as term_main hears that term_io runs.
        alsaInitial();
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 2097152);
        if (!startThread(g_thLed, g_haveLed, &attr, threadLedControlfunction, "LED"))
            IO_LOG("LED(%d):ERR- Thread creation failed.", 3);
        if (!startThread(g_thGpio, g_haveGpio, &attr, threadGpioCtrlfunction, "GPIO"))
            IO_LOG("EVENT(%d):ERR-GPIO Thread creation failed.", 3);
        if (!startThread(g_thAudio, g_haveAudio, &attr, threadAPlayfunction, "AUDIO"))
            IO_LOG("AUDIO(%d):ERR- Thread creation failed.", 3);
        pthread_attr_destroy(&attr);
        if (!startThread(g_thCheck, g_haveCheck, nullptr, threadImx6DeviceCheckfunction, "check"))
            IO_LOG("deviceCheck(%d):ERR- Thread creation failed.", 3);

        msgQSendCmd_toRs422(MQ_DAEMON_STARTED, 0, 0, 0, nullptr);

        MsgQPacket pkt;
        while (g_running) {
            // The transport's receive, for the byte count that the
            // dispatcher checks every payload against.
            int got = msgq_recv(g_clientQid, &pkt, 500, MSGQ_ID_IO, 0);
            if (got >= 0)
                parsingRs422Event(&pkt, got);
            usleep(100);
        }
        jig_stopAll();
        cleanupThread(g_thAudio, g_haveAudio);
        cleanupThread(g_thGpio, g_haveGpio);
        cleanupThread(g_thLed, g_haveLed);
        // Joined too: it sends events, and the queue client ends below.
        cleanupThread(g_thCheck, g_haveCheck);
    }

    SetKeyLedMode("0", "0");
    door_lockRelay();
    freeGpio();
    // The poll thread is joined before the reader library is closed.
    nfcJoin();
    nfcExit();
    msgQClientEnding();
    IO_LOG("422(%d):Closed program.", 3);
    SetLogFileSave();
    return status;
}
