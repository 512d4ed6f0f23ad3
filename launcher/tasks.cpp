// Program table, start, restart and stop of the terminal's programs.
#include "tasks.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "term/board.h"

TaskRow ary_task[TASK_ROWS];

namespace {

struct Program {
    const char *path;
    const char *name;
    int16_t restartDelay;
    int16_t countdown;
    int32_t id;
};

// Policy as data: start order, restart delays (one-second passes), row ids.
const Program kPrograms[TASK_ROWS] = {
    {"/ktr1/term_main", "term_main", 2, 2, 1},
    {"/ktr1/term_gui", "term_gui", 5, 2, 2},
    {"/ktr1/term_io", "term_io", 8, 8, 3},
    {"/ktr1/term_facecam", "term_facecam", 2, 2, 4},
    {"", "", 0, 0, 0},
};

void copyText(char *dst, size_t size, const char *src) {
    snprintf(dst, size, "%s", src ? src : "");
}

bool fileExists(const char *boardPath) {
    char p[512];
    struct stat st;
    return stat(board_path(p, sizeof p, boardPath), &st) == 0;
}

// In host mode a process belongs to this terminal only when it runs on the
// same board root: a launcher must never signal anything else on the host.
bool sameBoard(pid_t pid) {
    if (!board_hostMode())
        return true;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/environ", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return false;
    std::string want = std::string("TERM_ROOT=") + board_root();
    std::string entry;
    bool found = false;
    int c;
    while ((c = fgetc(f)) != EOF) {
        if (c == '\0') {
            if (entry == want) {
                found = true;
                break;
            }
            entry.clear();
        } else {
            entry.push_back((char)c);
        }
    }
    fclose(f);
    return found;
}

void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

} // namespace

void taskInit(const char *logArg) {
    for (int i = 0; i < TASK_ROWS; i++) {
        TaskRow &t = ary_task[i];
        memset(&t, 0, sizeof t);
        copyText(t.path, sizeof t.path, kPrograms[i].path);
        copyText(t.name, sizeof t.name, kPrograms[i].name);
        copyText(t.logArg, sizeof t.logArg, logArg);
        t.restartDelay = kPrograms[i].restartDelay;
        t.countdown = kPrograms[i].countdown;
        t.id = kPrograms[i].id;
        t.pid = -1;
        if (!t.path[0])
            t.status = -1;
        else if (!fileExists(t.path)) {
            // Looked for again on every pass: a program installed later starts.
            t.status = -2;
            printf("[INFO]\t%4d:ndx: %d, program missing, %s %s\n", __LINE__, i, t.path, __func__);
        } else
            t.status = 0;
    }
}

int execProgram(int ndx) {
    TaskRow &t = ary_task[ndx];
    char path[512];
    board_path(path, sizeof path, t.path);
    pid_t pid = fork();
    printf("[INFO]\t%4d:pid= %d %s\n", __LINE__, (int)pid, __func__);
    if (pid < 0) {
        printf("[INFO]\t%4d:fork failed %s\n", __LINE__, __func__);
        return -1;
    }
    if (pid == 0) {
        printf("[INFO]\t%4d:pid: %d:exec= %s %s\n", __LINE__, (int)getpid(), path, __func__);
        fflush(stdout);
        sleepMs(10);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        signal(SIGUSR1, SIG_DFL);
        char *argv[] = {t.name, t.logArg, t.spareArg, nullptr};
        execv(path, argv);
        _exit(127);  // never go on as a second launcher
    }
    printf("[INFO]\t%4d:task= %s New Pid= %d %s\n", __LINE__, t.name, (int)pid, __func__);
    t.pid = pid;
    return 0;
}

void taskRunPass(int runAll) {
    int rows = runAll ? TASK_ROWS : 1;
    for (int i = 0; i < rows; i++) {
        TaskRow &t = ary_task[i];
        if (t.status == -2 && fileExists(t.path))
            t.status = 0;  // a program installed later is picked up
        if (t.pid > 0 || t.status != 0)
            continue;
        // The end's signal cut the last wait short: the delay counts whole
        // passes from the end (term_io 8 s, not 7).
        if (t.justEnded) {
            t.justEnded = false;
            continue;
        }
        if (t.countdown > 0)
            t.countdown = (int16_t)(t.countdown - 1);
        if (t.countdown > 0)
            continue;
        if (!fileExists(t.path)) {
            printf("[INFO]\t%4d:ndx: %d, program missing, %s %s\n", __LINE__, i, t.path, __func__);
            t.countdown = t.restartDelay;
            continue;
        }
        if (!runAll)
            printf("[INFO]\t%4d:ndx: 0, execProgram, %s %s\n", __LINE__, t.name, __func__);
        int ret = execProgram(i);
        if (ret == 0)
            printf("[INFO]\t%4d:ndx: %d, ret: %d, execProgram, %s %s\n", __LINE__, i, ret, t.name, __func__);
        else
            printf("[INFO]\t%4d:ndx: %d, ret = %d, execProgram, %s %s\n", __LINE__, i, ret, t.name, __func__);
    }
}

void taskReapChildren(void) {
    for (;;) {
        int st;
        pid_t pid = waitpid(-1, &st, WNOHANG);
        if (pid <= 0)
            return;
        for (int i = 0; i < TASK_ROWS; i++) {
            TaskRow &t = ary_task[i];
            if (t.pid == pid) {
                t.pid = -1;
                t.countdown = t.restartDelay;
                t.justEnded = true;
                printf("[INFO]\t%4d:killed child pid=%d, %s, ndx=%d %s\n", __LINE__, (int)pid, t.name, i, __func__);
                // Why it ended, so a program that refuses to start (a queue
                // of another user it cannot remove) is seen in the log.
                if (WIFEXITED(st))
                    printf("[INFO]\t%4d:%s ended with status %d, restart in %d s %s\n", __LINE__,
                           t.name, WEXITSTATUS(st), (int)t.restartDelay, __func__);
                else if (WIFSIGNALED(st))
                    printf("[INFO]\t%4d:%s ended by signal %d, restart in %d s %s\n", __LINE__,
                           t.name, WTERMSIG(st), (int)t.restartDelay, __func__);
            }
        }
    }
}

int findProcesses(const char *name, pid_t *pids, int max) {
    // Exact process name from /proc, never a substring of `ps` output.
    DIR *d = opendir("/proc");
    if (!d)
        return 0;
    int n = 0;
    // errno tells a read error from the end of the folder.
    while (struct dirent *e = (errno = 0, readdir(d))) {
        if (!isdigit((unsigned char)e->d_name[0]))
            continue;
        pid_t pid = (pid_t)atoi(e->d_name);
        if (pid == getpid())
            continue;
        char path[64], comm[64] = "";
        snprintf(path, sizeof path, "/proc/%d/comm", (int)pid);
        FILE *f = fopen(path, "r");
        if (!f)
            continue;
        if (fgets(comm, sizeof comm, f))
            comm[strcspn(comm, "\n")] = '\0';
        fclose(f);
        if (strncmp(comm, name, 15) != 0 || strlen(comm) != (strlen(name) > 15 ? 15 : strlen(name)))
            continue;
        // A zombie child of ours is not running.
        snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
        f = fopen(path, "r");
        char state = '?';
        if (f) {
            char buf[256];
            if (fgets(buf, sizeof buf, f)) {
                const char *rp = strrchr(buf, ')');
                if (rp && rp[1] == ' ')
                    state = rp[2];
            }
            fclose(f);
        }
        if (state == 'Z' || !sameBoard(pid))
            continue;
        if (n < max)
            pids[n] = pid;
        n++;
    }
    if (errno != 0) {
        printf("[INFO]\t%4d:Err- reading /proc: %s %s\n", __LINE__, strerror(errno), __func__);
        n = -1;
    }
    closedir(d);
    return n;
}

void killAllPrograms(void) {
    for (int secs = 0;; secs++) {
        int running = 0;
        for (int i = 0; i < 4; i++) {
            pid_t pids[16];
            int n = findProcesses(kPrograms[i].name, pids, 16);
            if (n < 0)
                running++;  // not known to have ended: look again
            // A program that ignores SIGINT for 10 s is ended by force, or the
            // launcher would never start the terminal again.
            int sig = secs >= 10 ? SIGKILL : SIGINT;
            for (int k = 0; k < n && k < 16; k++) {
                if (sig == SIGKILL)
                    printf("[INFO]\t%4d:kill %s focibly %s\n", __LINE__, kPrograms[i].name, __func__);
                kill(pids[k], sig);
                running++;
            }
        }
        taskReapChildren();
        if (!running) {
            printf("[INFO]\t%4d:kill all processes okay for %d s %s\n", __LINE__, secs, __func__);
            return;
        }
        sleepMs(1000);
        taskReapChildren();
        printf("[INFO]\t%4d:waiting to kill all processes for %d s %s\n", __LINE__, secs + 1, __func__);
    }
}

int is_process_id_valid_all(void) {
    for (int i = 0; i < 4; i++) {
        pid_t pids[4];
        int n = findProcesses(ary_task[i].name, pids, 4);
        if (n != 1 || pids[0] != ary_task[i].pid)
            return 0;
    }
    return 1;
}
