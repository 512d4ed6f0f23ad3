// Root prefix, command runner and clock of the board (see term/board.h).
#include "term/board.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// The root follows TERM_ROOT: a program sets it before it starts, a test may
// set it after (every test makes its own board). Function-local statics: the
// constructor below may run before this file's namespace-scope objects exist.
std::mutex &rootMutex() {
    static std::mutex m;
    return m;
}

std::string &rootStr() {
    static std::string s;
    return s;
}

std::string &rootSeen() {
    static std::string s("\x01");  // never a real value: the first call loads
    return s;
}

void loadRoot(const char *r) {
    std::string &root = rootStr();
    std::string old = root;
    root = r ? r : "";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty() || root == old)
        return;
    // Board tools resolve to the simulator's stand-ins first.
    std::string path = root + "/bin";
    const char *cur = getenv("PATH");
    if (cur && *cur)
        path += std::string(":") + cur;
    else
        path += ":/usr/bin:/bin";
    setenv("PATH", path.c_str(), 1);
}

const std::string &root() {
    const char *r = getenv("TERM_ROOT");
    std::lock_guard<std::mutex> lock(rootMutex());
    if (rootSeen() != (r ? r : "")) {
        rootSeen() = r ? r : "";
        loadRoot(r);
    }
    return rootStr();
}

// PATH is fixed before main() runs, so no thread of a program sees it change.
__attribute__((constructor)) void initRoot() { root(); }

int waitChild(pid_t pid) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    if (WIFSIGNALED(st))
        return 128 + WTERMSIG(st);
    return -1;
}

int spawn(const char *const argv[], int outFd) {
    if (!argv || !argv[0])
        return -1;
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (outFd >= 0) {
            dup2(outFd, STDOUT_FILENO);
            close(outFd);
        }
        signal(SIGPIPE, SIG_DFL);
        execvp(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }
    return pid;
}

} // namespace

extern "C" {

int board_hostMode(void) { return root().empty() ? 0 : 1; }

const char *board_root(void) { return root().c_str(); }

char *board_path(char *out, size_t size, const char *path) {
    if (!out || size == 0)
        return out;
    int n = snprintf(out, size, "%s%s", root().c_str(), path ? path : "");
    if (n < 0 || (size_t)n >= size)
        out[0] = '\0';
    return out;
}

int board_run(const char *const argv[]) {
    pid_t pid = spawn(argv, -1);
    return pid < 0 ? -1 : waitChild(pid);
}

int board_runOut(const char *const argv[], char *out, size_t size) {
    if (out && size)
        out[0] = '\0';
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) < 0)
        return -1;
    pid_t pid = spawn(argv, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    size_t used = 0;
    char sink[256];
    for (;;) {
        char *dst = sink;
        size_t room = sizeof(sink);
        if (out && size && used + 1 < size) {
            dst = out + used;
            room = size - 1 - used;
        }
        ssize_t r = read(fds[0], dst, room);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        if (dst != sink)
            used += (size_t)r;
    }
    close(fds[0]);
    if (out && size)
        out[used] = '\0';
    return waitChild(pid);
}

int board_runBackground(const char *const argv[]) {
    if (!argv || !argv[0])
        return -1;
    // Double fork: the grandchild is adopted by init, so nobody has to reap it.
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setsid();
        pid_t inner = fork();
        if (inner == 0) {
            signal(SIGPIPE, SIG_DFL);
            execvp(argv[0], const_cast<char *const *>(argv));
            _exit(127);
        }
        _exit(inner < 0 ? 1 : 0);
    }
    return waitChild(pid) == 0 ? 0 : -1;
}

int board_shell(const char *line) {
    const char *argv[] = {"/bin/sh", "-c", line, nullptr};
    return board_run(argv);
}

static long readOffset() {
    // Re-read on change only: the clock is asked for often.
    static std::mutex m;
    static struct timespec seen = {0, 0};
    static long offset = 0;
    static bool have = false;
    char p[512];
    board_path(p, sizeof p, "/etc/clock-offset");
    struct stat st;
    std::lock_guard<std::mutex> lock(m);
    if (stat(p, &st) != 0) {
        offset = 0;
        have = false;
        return 0;
    }
    if (have && st.st_mtim.tv_sec == seen.tv_sec && st.st_mtim.tv_nsec == seen.tv_nsec)
        return offset;
    FILE *f = fopen(p, "r");
    long v = 0;
    if (f) {
        if (fscanf(f, "%ld", &v) != 1)
            v = 0;
        fclose(f);
    }
    offset = v;
    seen = st.st_mtim;
    have = true;
    return offset;
}

time_t board_time(void) {
    time_t now = time(nullptr);
    if (!board_hostMode())
        return now;
    return now + readOffset();
}

int board_setTime(time_t t) {
    struct tm tm;
    localtime_r(&t, &tm);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    // The host's `date` stand-in turns this into the clock offset.
    const char *argv[] = {"date", "-s", text, nullptr};
    char echo[128];  // the tool's echo of the new date is not ours to print
    return board_runOut(argv, echo, sizeof echo) == 0 ? 0 : -1;
}

} // extern "C"
