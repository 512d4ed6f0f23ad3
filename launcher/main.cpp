// term_launcher: starts the terminal's programs in order and restarts each
// one that ends.
#include <errno.h>
#include <getopt.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "envtask.h"
#include "tasks.h"
#include "term/board.h"
#include "term/boardlock.h"
#include "term/dlog.h"
#include "term/gpio.h"

static const char *const kVersion = "v1.010427a";
static const int kExitButtonPin = 169;

static std::atomic<int> g_running{1};
static std::atomic<int> g_runAll{0};
// The SIGCHLD handler only records; the loop reaps and restarts.
static volatile sig_atomic_t g_childEnded = 0;

static void onSigint(int) { g_running = 0; }
static void onSigusr1(int) { g_runAll = 1; }
static void onSigchld(int) { g_childEnded = 1; }

static void usage(void) {
    printf("Usage: term_launcher [OPTION]\r\n\t-h          HELP\r\n\t-d          Debug MODE(debug message)\r\n"
           "\t-r          Release MODE\r\n\t-t\t\t   Tty0 MODE\r\n");
}

static void *threadProcessMonitor(void *name) {
    int misses = 0;
    while (g_running) {
        for (int i = 0; i < 50 && g_running; i++) {
            struct timespec ts = {0, 100 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        if (!g_running)
            break;
        if (is_process_id_valid_all())
            misses = 0;
        else if (++misses > 5)
            misses = 0;
    }
    printf("[INFO]\t%4d:End %s thread %s\n", __LINE__, (const char *)name, __func__);
    return nullptr;
}

static void checkDevices(void) {
    static const char *const devices[] = {"/dev/fb0", "/dev/ttymxc2", "/dev/ttymxc1",
                                          "/dev/input/event0", "/dev/video0", "/dev/video1"};
    for (const char *d : devices) {
        char p[512];
        struct stat st;
        if (stat(board_path(p, sizeof p, d), &st) != 0)
            printf("[INFO]\t%4d:device %s missing %s\n", __LINE__, d, __func__);
    }
}

// Waits up to one second; a signal ends the wait early.
static void waitPass(void) {
    struct timespec ts = {1, 0};
    nanosleep(&ts, nullptr);
}

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Before anything is stopped: a second launcher on a board would end the
    // first one's programs and start its own beside them.
    char holder[320];
    if (board_lock("/tmp/term_launcher.lock", holder, sizeof holder) != 0) {
        printf("[INFO]\t%4d:board %s is held by %s: not started %s\n", __LINE__,
               board_pathS("/").c_str(), holder, __func__);
        return 1;
    }
    killAllPrograms();

    int button = 1;
    gpio_export(kExitButtonPin);
    gpio_set_dir(kExitButtonPin, 1, 0);
    gpio_get_val(kExitButtonPin, &button);
    printf("[INFO]\t%4d:exit button : %d %s\n", __LINE__, button, __func__);
    if (button == 0) {
        printf("[INFO]\t%4d:*********************************************** %s\n", __LINE__, __func__);
        printf("[INFO]\t%4d:*****  pc register sw mode ******************** %s\n", __LINE__, __func__);
        printf("[INFO]\t%4d:*********************************************** %s\n", __LINE__, __func__);
    }
    printf("***********************************************\n");
    printf("ktr FW version ======> %s\n", kVersion);
    printf("***********************************************\n");

    const char *childArg = "";
    int opt;
    opterr = 0;
    while ((opt = getopt(argc, argv, "hdrt:")) != -1) {
        switch (opt) {
        case 'd':
            SetLogFileStart("/mnt/data/logData", "tsk", 1024, 4);
            SetLogOption(1);
            printf("print debug message.\r\n");
            childArg = "d";
            break;
        case 't':
            SetLogFileStart("/mnt/data/logData", "tsk", 1024, 4);
            SetLogOption(2);
            OpenLogTty1();
            printf("print tty debug message.\r\n");
            childArg = "t";
            break;
        case 'r':
            SetLogOption(0);
            printf("disable debug message.\r\n");
            break;
        case 'h':
            usage();
            return 1;
        default:
            printf("unknown option: %c\r\n", optopt);
            usage();
            return 1;
        }
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSigint;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = onSigusr1;
    sigaction(SIGUSR1, &sa, nullptr);
    g_runAll = 0;
    g_running = 1;

    checkDevices();
    if (loadEnvSystemVariable_taskMain() != 0)
        resetEnvSystemVariable_taskMain();

    taskInit(childArg);
    sa.sa_handler = onSigchld;
    sigaction(SIGCHLD, &sa, nullptr);

    pthread_t monitor;
    static char monitorName[] = "Process Monitor";
    bool haveMonitor = pthread_create(&monitor, nullptr, threadProcessMonitor, monitorName) == 0;
    if (!haveMonitor)
        printf("[INFO]\t%4d:threadProcessMonitor creation failed %s\n", __LINE__, __func__);

    unsigned passes = 0;
    while (g_running) {
        if (g_childEnded) {
            g_childEnded = 0;
            taskReapChildren();
        }
        taskRunPass(g_runAll);
        waitPass();
        if (++passes % 61 == 0)
            SetLogFileSave();
    }

    killAllPrograms();
    if (haveMonitor)
        pthread_join(monitor, nullptr);
    SetLogFileSave();
    CloseLogTty1();
    return 0;
}
