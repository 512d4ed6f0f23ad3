#include "testsupport.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "term/msgq.h"

namespace tt {

std::string sourceDir() {
    const char *s = getenv("TERM_SOURCE_DIR");
    return s && *s ? s : TERM_SOURCE_DIR_DEFAULT;
}

std::string binDir() {
    const char *s = getenv("TERM_BIN_DIR");
    return s && *s ? s : TERM_BIN_DIR_DEFAULT;
}

std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool writeFile(const std::string &path, const std::string &data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << data;
    return bool(f);
}

bool fileExists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

long rssKb(pid_t pid) {
    std::string path = pid ? "/proc/" + std::to_string(pid) + "/status" : "/proc/self/status";
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

static int runArgv(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) < 0)
        return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

Board::Board() {
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/termboard.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        abort();
    root_ = buf.data();
    setenv("TERM_ROOT", root_.c_str(), 1);
    setenv("TERM_BIN_DIR", binDir().c_str(), 1);
    if (!getenv("TZ"))
        setenv("TZ", "UTC", 1);
    if (runArgv({sourceDir() + "/sim/board-init", root_}) != 0)
        abort();
}

Board::~Board() {
    if (getenv("TERM_KEEP_BOARD"))
        return;
    runArgv({"/bin/rm", "-rf", "--one-file-system", root_});
}

int Board::act(const std::vector<std::string> &verbAndArgs) const {
    std::vector<std::string> args = {sourceDir() + "/sim/board", root_};
    args.insert(args.end(), verbAndArgs.begin(), verbAndArgs.end());
    return runArgv(args);
}

std::vector<std::string> Board::toolLog() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(root_ + "/tmp/board-tools.log"));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

std::vector<double> Board::traceTimes(const std::string &event, double since, const std::string &file) const {
    std::vector<double> t;
    std::istringstream in(readFile(root_ + file));
    for (std::string l; std::getline(in, l);) {
        auto sp = l.find(' ');
        if (sp != std::string::npos && l.compare(sp + 1, std::string::npos, event) == 0 && atof(l.c_str()) >= since)
            t.push_back(atof(l.c_str()));
    }
    return t;
}

double nowMono() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

Process::~Process() {
    if (pid_ > 0 && running()) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::milliseconds(5000));
    }
    if (!log_.empty() && !getenv("TERM_KEEP_BOARD"))
        unlink(log_.c_str());
}

bool Process::start(const std::string &name, const std::vector<std::string> &args) {
    std::string exe = name.find('/') == std::string::npos ? binDir() + "/" + name : name;
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/termproc.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0)
        return false;
    log_ = buf.data();
    // The daemons tell their parent they are ready with SIGUSR1. Only the
    // kernel's rule for a namespace's pid 1 (which the sandbox makes of a test)
    // would otherwise keep that signal from ending the test: under an emulator
    // that catches every signal, or outside a sandbox, it would not.
    catchUsr1();
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        // The program starts as the board starts it: default dispositions and
        // no blocked signals, whatever this test inherited.
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGCHLD, SIGHUP})
            ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fd);
    status_ = -1;
    return pid_ > 0;
}

bool Process::running() {
    if (pid_ <= 0 || status_ != -1)
        return false;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0)
        return true;
    if (r == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
}

void Process::signal(int sig) {
    if (pid_ > 0 && status_ == -1)
        ::kill(pid_, sig);
}

int Process::wait(std::chrono::milliseconds timeout) {
    waitFor([&] { return !running(); }, timeout);
    return status_;
}

std::string Process::output() const { return readFile(log_); }

pid_t pidOf(const std::string &name) {
    pid_t found = -1;
    DIR *d = opendir("/proc");
    while (struct dirent *e = d ? readdir(d) : nullptr) {
        std::string dir = std::string("/proc/") + e->d_name;
        if (readFile(dir + "/comm") == name + "\n" && readFile(dir + "/stat").find(") Z") == std::string::npos)
            found = atoi(e->d_name);
    }
    if (d)
        closedir(d);
    return found;
}

bool Process::waitOutput(const std::string &text, std::chrono::milliseconds timeout) const {
    return waitFor([&] { return output().find(text) != std::string::npos; }, timeout);
}

static std::atomic<int> g_usr1{0};
static void onUsr1(int) { g_usr1++; }

void catchUsr1() {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onUsr1;
    sigaction(SIGUSR1, &sa, nullptr);
}

int usr1Count() { return g_usr1.load(); }

int queueId(int key) { return msgget(key, IPC_CREAT | 0600); }

bool queueExists(int key) { return msgget(key, 0) >= 0; }

void removeTerminalIpc() {
    for (int key : {MSGQ_KEY_SERVER, MSGQ_KEY_CLIENT}) {
        int q = msgget(key, 0);
        if (q >= 0)
            msgctl(q, IPC_RMID, nullptr);
    }
    int id = shmget(SHM_KEY, 0, 0);
    if (id >= 0)
        shmctl(id, IPC_RMID, nullptr);
}

bool queueSend(int key, const MsgQPacket &pkt) {
    return msgq_send(queueId(key), &pkt, IPC_NOWAIT) == 0;
}

bool queueRecv(int key, long mtype, MsgQPacket &out, std::chrono::milliseconds timeout, int *got) {
    int n = -1;
    bool ok = waitFor(
        [&] {
            int q = msgget(key, 0);
            if (q < 0)
                return false;
            n = msgq_recv(q, &out, 500, mtype, IPC_NOWAIT);
            return n >= 0;
        },
        timeout);
    if (got)
        *got = n;
    return ok;
}

MsgQPacket makePacket(int mtype, int cmd, uint8_t p1, uint8_t p2, const std::vector<uint8_t> &data) {
    MsgQPacket p;
    msgq_make(&p, mtype, cmd, p1, p2, (uint16_t)(data.size() > MSGQ_DATA_MAX ? MSGQ_DATA_MAX : data.size()),
              data.data());
    return p;
}

} // namespace tt
