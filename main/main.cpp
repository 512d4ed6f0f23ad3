// term_main: start-up, the three worker threads, the 500 ms scheduler and the stop.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "access.h"
#include "attendance.h"
#include "ctrllog.h"
#include "eventlog.h"
#include "guilink.h"
#include "msgqserver.h"
#include "netusers.h"
#include "network.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/boardlock.h"
#include "term/dlog.h"
#include "term/gpio.h"
#include "term/sound.h"
#include "term/shm.h"
#include "userdb.h"
#include "usbxfer.h"

Shared<int> g_running{0};
TmSystem g_tmSystem;
WdTimer g_wdTimer;

static pthread_t g_threads[3];
static const char *const kThreadNames[3] = {"GUI TCP", "MSGQ", "SUB"};
// Set by the SIGINT handler; the main loop runs the stop (the handler itself
// must not block on a queue).
static volatile sig_atomic_t g_stopRequested = 0;

static void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

static void waitSelect(long usec) {
    struct timeval tv = {usec / 1000000, usec % 1000000};
    select(0, nullptr, nullptr, nullptr, &tv);
}

static void readMac(uint8_t mac[6]) {
    char path[512];
    board_path(path, sizeof path, "/sys/class/net/eth0/address");
    FILE *f = fopen(path, "r");
    if (!f)
        return;
    unsigned b[6];
    if (fscanf(f, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6)
        for (int i = 0; i < 6; i++)
            mac[i] = (uint8_t)b[i];
    fclose(f);
}

void initialSystemVariable(void) {
    TmSystem &s = g_tmSystem;
    s.user_total = s.admin_total = s.newuser_total = s.type23_total = 0;
    s.face_total = s.card_total = s.face_or_card_total = s.face_and_card_total = s.flag04_total = 0;
    s.standby_image_changed = 0;
    memset(s.ctrl_uid, 0, sizeof s.ctrl_uid);
    s.flagControl = 0;
    s.eventFlags = 0;
    s.db_errors = 0;
    s.usbMounted = s.usbFolderFound = s.firmware_ready = 0;
    memset(s.mac, 0, sizeof s.mac);
    memset(&s.last_user_time, 0, sizeof s.last_user_time);
    memset(&s.last_log_time, 0, sizeof s.last_log_time);
    s.log_total = 0;
    s.unsent_logs = s.unsent_images = 0;
    for (auto &m : s.meal_count)
        m = 0;
    s.mode_guiState = 0;
    s.mode_workState = 0;
    s.deviceError = 0;
    s.dbfull_ticks = 0;
    s.faceHold = s.cardHold = 0;
    s.menuState = 0;
    s.authDisplay = 0;
    s.modeKey = 0;
    s.menu_sequence = 0;
    s.update_percent = 0;
    s.lastWorkState = 0;
    s.netPending = 0;

    char images[512];
    mkdir(board_path(images, sizeof images, "/mnt/data/Images"), 0755);
    s.deviceControl = 1;
    s.buttonState = 255;
    printf("[INFO]\t%4d:g_tmSetEnv.devControllor = %d %s\n", __LINE__, (int)g_tmSetEnv.devControllor, __func__);
    lcdBrightness(env_brightness());
    SetAlsaMasterVolume(env_volume());
    readMac(s.mac);
}

static void initialVariable(void) {
    memset(&g_wdTimer.check_ticks, 0, sizeof g_wdTimer.check_ticks);
    g_wdTimer.check_ticks = g_wdTimer.beat_ticks = g_wdTimer.attendance_ticks = 0;
    g_wdTimer.queue_ticks = 0;
    for (auto &r : g_wdTimer.reply_ticks)
        r = 0;
    // An import cut short by a power failure leaves old or new data whole.
    usb_recoverAtStart();
    if (loadEnvSystemVariable() == -1)
        resetEnvSystemVariable();
    initialSystemVariable();
    initialUserDatabase();
    SetNetworkIP(env_ipMode(), 1);
    sql_ctrl_log_init();
    sql_init_log();
    sm_getSharedMemory();
}

static void *threadSubCtrlfunction(void *name) {
    while (g_running) {
        waitSelect(490000);
        if (!g_running)
            break;
        if (g_tmSystem.flagControl & FLAGCTRL_SYNC_PENDING)
            SendMsgTo(MSGQ_ID_IO, MQ_MEVENT_SYNC_REQUEST);

        if (g_tmSystem.menuState != 1) {
            g_wdTimer.check_ticks++;
            int16_t ticks = (int16_t)g_wdTimer.check_ticks;
            uint8_t errs = g_tmSystem.db_errors;
            if (ticks % 60 == 0 || g_tmSystem.unsent_images > 30000) {
                if (errs & (DBERR_USER_MAIN | DBERR_USER_BACKUP)) {
                    // Both copies broken: nothing to recover from.
                    if ((errs & (DBERR_USER_MAIN | DBERR_USER_BACKUP)) !=
                        (DBERR_USER_MAIN | DBERR_USER_BACKUP))
                        userDatabaseRecovery();
                } else if (errs & (DBERR_LOG_MAIN | DBERR_LOG_BACKUP)) {
                    eventLogRecovery();
                } else if (ticks % 120 == 0) {
                    userDatabaseEraseDeleted();
                } else if (g_tmSystem.unsent_images > 30000) {
                    eventLogTrimPhotos();
                }
            }
        }

        g_wdTimer.beat_ticks++;
        if (g_wdTimer.beat_ticks == 63) {
            SendMsgTo(MSGQ_ID_IO, MQ_DAEMON_HEARTBEAT);
        } else if (g_wdTimer.beat_ticks == 64) {
            SendMsgTo(MSGQ_ID_FACECAM, MQ_DAEMON_HEARTBEAT);
        } else if (g_wdTimer.beat_ticks >= 68) {
            SetLogFileSave();
            g_wdTimer.beat_ticks = 8;
        }

        if (g_tmSystem.menuState != 1)
            SetAttendance(0);

        if (++g_wdTimer.queue_ticks > 3) {
            userNetDeQueue();
            g_wdTimer.queue_ticks = 0;
        }
    }
    return nullptr;
}

static void scheduleMain(void) {
    TmSystem &s = g_tmSystem;
    if (s.authDisplay) {
        if (--s.authDisplay == 0) {
            s.modeKey = 0;
            ResetRfidFlag();
        }
    }
    if (s.dbfull_ticks) {
        if (--s.dbfull_ticks == 0) {
            int32_t freeRows = 3000000 - s.log_total;
            if (freeRows < 0)
                freeRows = 0;
            if (freeRows <= 2999999) {
                static const uint8_t full[6] = {1, 11, 10, 0, 0, 0};
                SendMsgToGUI(MQ_MGUI_DB_FULL, 0, 0, sizeof full, full);
                uint8_t le[4] = {(uint8_t)freeRows, (uint8_t)(freeRows >> 8), (uint8_t)(freeRows >> 16),
                                 (uint8_t)(freeRows >> 24)};
                SendMsgToGUI(MQ_MGUI_NOTICE, 16, 3, sizeof le, le);
            }
            printf("\n\n\nTotalLogCount : %d / NewLogCount : %u\n", (int)s.log_total, (unsigned)s.unsent_logs);
        }
    }
    if (s.update_percent) {
        uint8_t v = --s.update_percent;
        if (v == 1) {
            SendMsgToGUI(MQ_MGUI_PERCENT, 2, 0, 0, nullptr);
            s.update_percent = 6;
        }
        printf("----g_tmSystem.update_percent = %d----------\n", (int)s.update_percent);
    }
}

static void onSigint(int) { g_stopRequested = 1; }

static void reinitial_main(int sig) {
    // Only an informational line; printf is avoided in a handler.
    char line[128];
    int n = snprintf(line, sizeof line, "[INFO]\t%4d:MAIN(0):program receive reinitial signal(%d).\r\n %s\n",
                     __LINE__, sig, "reinitial_main");
    if (n > 0)
        (void)!write(STDOUT_FILENO, line, (size_t)n);
}

// The stop: peers told first, then every loop sees g_running 0.
static void destory(void) {
    SendMsgToNoWait(MSGQ_ID_IO, MQ_DAEMON_STOP);
    SendMsgToNoWait(MSGQ_ID_FACECAM, MQ_DAEMON_STOP);
    sleepMs(1000);
    g_running = 0;
    signal(SIGINT, SIG_DFL);
    if (g_tmSystem.flagControl & FLAGCTRL_SYNC_PENDING) {
        const char *argv[] = {"sync", nullptr};
        board_run(argv);
        sleepMs(100);
    }
    msgQueueWake();
}

static void cleanupThread(pthread_t &t) {
    if (!t)
        return;
    // A thread blocked in a queue receive ends once the queues go away.
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 3;
    if (pthread_timedjoin_np(t, nullptr, &until) != 0) {
        msgQueneEnding();
        pthread_join(t, nullptr);
    }
    t = 0;
}

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && (argv[1][0] == 'd' || argv[1][0] == 't')) {
        SetLogFileStart("/mnt/data/logData", "dbg", 1024, 0);
        SetLogOption(argv[1][0] == 'd' ? 1 : 2);
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSigint;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = reinitial_main;
    sigaction(SIGUSR1, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Two term_main on one board would double every event row and sound.
    char holder[320];
    if (board_lock("/tmp/term_main.lock", holder, sizeof holder) != 0) {
        printf("[INFO]\t%4d:MAIN(0):board %s is held by %s: not started %s\n", __LINE__,
               board_pathS("/").c_str(), holder, __func__);
        SetLogFileSave();
        return 1;
    }

    initialVariable();
    // Queues and the shared block that another user made are removed and made
    // again; when that fails term_main ends with status 1 (the reason logged).
    if (msgQueueStarting() != 0 || !sm_getSharedMemory()) {
        printf("[INFO]\t%4d:MAIN(0):queues or shared block not usable: stopping %s\n", __LINE__,
               __func__);
        sql_close_log();
        closeUserDatabase();
        SetLogFileSave();
        return 1;
    }

    g_running = 1;
    void *(*const bodies[3])(void *) = {threadGuifunction, threadMSGQfunction, threadSubCtrlfunction};
    bool started = true;
    for (int i = 0; i < 3; i++) {
        if (pthread_create(&g_threads[i], nullptr, bodies[i], (void *)kThreadNames[i]) != 0) {
            g_threads[i] = 0;
            started = false;
            break;
        }
    }
    if (started) {
        // Started without a parent in view (pid 1 of a namespace) there is
        // nobody to tell; kill(0) would signal our own process group.
        pid_t parent = getppid();
        if (parent > 0)
            kill(parent, SIGUSR1);
        while (g_running) {
            waitSelect(500000);
            if (g_stopRequested) {
                destory();
                break;
            }
            scheduleMain();
        }
    } else {
        g_running = 0;
        msgQueueWake();
    }

    sql_close_log();
    closeUserDatabase();
    for (auto &t : g_threads)
        cleanupThread(t);
    printf("[INFO]\t%4d:MAIN(%d):Closed program. %s\n", __LINE__, 0, __func__);
    SetLogFileSave();
    return 0;
}
