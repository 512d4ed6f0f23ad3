// File, process and system helpers. Paths are board paths; tools run from an
// argument vector, so no name ever passes through a shell.
#include "term/sysutil.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "term/board.h"
#include "term/rec_shm.h"
#include "term/shm.h"

namespace {

// An absolute board path gets the board's root; a relative one stays.
std::string real(const char *path) {
    if (!path)
        return std::string();
    if (path[0] == '/')
        return board_pathS(path);
    return path;
}

bool isDir(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void runSync() {
    const char *argv[] = {"sync", nullptr};
    board_run(argv);
}

int writeText(const std::string &path, const char *text) {
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t n = strlen(text);
    ssize_t w = write(fd, text, n);
    close(fd);
    return w == (ssize_t)n ? 0 : -1;
}

// A program name that can also name the answer file in /tmp.
bool usableName(const char *name) {
    if (!name || !*name || strlen(name) > 64)
        return false;
    if (!strcmp(name, ".") || !strcmp(name, ".."))
        return false;
    for (const char *p = name; *p; ++p)
        if (*p == '/' || (unsigned char)*p < 0x20)
            return false;
    return true;
}

std::string answerFile(const char *name) { return board_pathS("/tmp/") + name + ".log"; }

// The lines of `ps` that name the program (as "ps|grep name|grep -v grep").
std::vector<std::string> psLines(const char *name) {
    std::vector<std::string> lines;
    std::vector<char> out(256 * 1024);
    const char *argv[] = {"ps", nullptr};
    if (board_runOut(argv, out.data(), out.size()) == 0) {
        const char *p = out.data();
        while (*p) {
            const char *e = strchr(p, '\n');
            std::string l = e ? std::string(p, e) : std::string(p);
            if (l.find(name) != std::string::npos && l.find("grep") == std::string::npos)
                lines.push_back(l);
            if (!e)
                break;
            p = e + 1;
        }
    }
    return lines;
}

int writeAnswer(const char *name, long value) {
    std::string f = answerFile(name);
    FILE *fp = fopen(f.c_str(), "w");
    if (!fp)
        return -1;
    fprintf(fp, "%ld\n", value);
    fclose(fp);
    runSync();
    return 0;
}

int cpuWrite(const char *file, const char *value) {
    std::string p = board_pathS(std::string("/sys/devices/system/cpu/cpu0/cpufreq/") + file);
    return writeText(p, value);
}

// ---- lftp -----------------------------------------------------------------

// Text that goes into lftp's own command language inside double quotes.
bool lftpSafe(const char *s) {
    if (!s)
        return true;
    for (const char *p = s; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '\'')
            return false;
    }
    return true;
}

bool hostSafe(const char *h) {
    if (!h || !*h)
        return false;
    for (const char *p = h; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (!(isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_'))
            return false;
    }
    return true;
}

std::string q(const char *s) { return std::string("\"") + (s ? s : "") + "\""; }

// Runs lftp with a script in a private file (mode 0600, removed at once), so
// neither the password nor the names are on a command line or seen by a shell.
// The tool's output is written to the log; returns the tool's status or -1.
int lftpRun(const char *user, const char *password, const char *host, int port,
            const char *folder, const std::string &command, const char *log, bool keepOutput) {
    if (!lftpSafe(user) || !lftpSafe(password) || !hostSafe(host) || !lftpSafe(folder) ||
        port <= 0 || port > 65535) {
        printf("[INFO]\t%4d:refused transfer arguments %s\n", __LINE__, __func__);
        return -1;
    }
    std::string url = std::string("sftp://") + host;
    if (folder && *folder) {
        if (folder[0] != '/')
            url += "/";
        url += folder;
    }
    std::string script = "open -u " + q(user) + "," + q(password) + " -p " +
                         std::to_string(port) + " " + q(url.c_str()) + "\n" + command + "\nquit\n";
    std::string tmpl = board_pathS("/tmp/lftp.XXXXXX");
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0)
        return -1;
    ssize_t w = write(fd, script.data(), script.size());
    close(fd);
    int rc = -1;
    if (w == (ssize_t)script.size()) {
        const char *argv[] = {"lftp", "-f", path.data(), nullptr};
        std::vector<char> out(64 * 1024);
        rc = board_runOut(argv, out.data(), out.size());
        if (keepOutput) {
            fputs(out.data(), stdout);
        } else if (log) {
            std::string lp = board_pathS(log);
            FILE *f = fopen(lp.c_str(), "w");
            if (f) {
                fputs(out.data(), f);
                fclose(f);
            }
        }
    }
    unlink(path.data());
    runSync();
    return rc;
}

const char *kTransferLog = "/tmp/transfer.log";
const char *kCdLog = "/tmp/lftp_cd.log";

int transfer(const char *user, const char *password, const char *host, int port,
             const char *folder, const char *file, const std::string &command) {
    if (!file || !*file) {
        printf("[INFO]\t%4d:any file is not assigned %s\n", __LINE__, __func__);
        return 0;
    }
    if (!lftpSafe(file))
        return 0;
    if (lftpRun(user, password, host, port, folder, command, kTransferLog, false) < 0)
        return 0;
    return lftp_is_result(kTransferLog);
}

} // namespace

extern "C" {

// ---- Files and folders ------------------------------------------------------

int FindDirectoryZ(const char *path, int create) {
    if (!path || !*path)
        return -1;
    std::string p = real(path);
    if (isDir(p))
        return 0;
    if (!create)
        return -1;
    if (mkdir(p.c_str(), 0755) != 0 && !isDir(p)) {
        printf("Error mkdir(%s) - try system command.\n", path);
        const char *argv[] = {"mkdir", "--", p.c_str(), nullptr};
        board_run(argv);
    }
    return isDir(p) ? 0 : -1;
}

long GetFileSizeZ(const char *path) {
    struct stat st;
    if (!path || stat(real(path).c_str(), &st) != 0)
        return -1;
    return (long)st.st_size;
}

long get_file_size(const char *path) {
    long n = GetFileSizeZ(path);
    return n < 0 ? 0 : n;
}

int renameZ(const char *from, const char *to) {
    if (!from || !to)
        return -1;
    std::string f = real(from), t = real(to);
    if (rename(f.c_str(), t.c_str()) == 0)
        return 0;
    const char *argv[] = {"mv", "--", f.c_str(), t.c_str(), nullptr};
    return board_run(argv);
}

int copyFdZ(int in, int out) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return -1;
            done += w;
        }
    }
}

int copyFileZ(const char *from, const char *to) {
    if (!from || !to)
        return -1;
    std::string f = real(from), t = real(to);
    int in = open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    int out = open(t.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return -1;
    }
    int rc = copyFdZ(in, out);
    close(in);
    if (close(out) != 0)
        rc = -1;
    return rc;
}

int makefile_create(const char *path, const void *bytes, int length) {
    if (!path || length < 0 || (length > 0 && !bytes))
        return -1;
    int fd = open(real(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        printf("Error create file.\n");
        return -1;
    }
    ssize_t w = length ? write(fd, bytes, (size_t)length) : 0;
    close(fd);
    if (w != length) {
        printf("Error writing to file.\n");
        return -1;
    }
    return 0;
}

// ---- Processes ----------------------------------------------------------------

int is_process_running(const char *name) {
    if (!usableName(name))
        return 0;
    long n = (long)psLines(name).size();
    if (writeAnswer(name, n) != 0)
        return 0;
    int v = is_process_state(name);
    return v < 0 ? 0 : v;
}

int get_process_id(const char *name) {
    if (!usableName(name))
        return 0;
    std::vector<std::string> lines = psLines(name);
    long pid = 0;
    if (!lines.empty())
        pid = strtol(lines[0].c_str(), nullptr, 10);
    if (writeAnswer(name, pid) != 0)
        return 0;
    int v = is_process_state(name);
    return v < 0 ? 0 : v;
}

int is_process_state(const char *name) {
    if (!usableName(name))
        return 0;
    std::string f = answerFile(name);
    FILE *fp = fopen(f.c_str(), "r");
    if (!fp)
        return 0;
    int v = 0;
    if (fscanf(fp, "%d", &v) != 1)
        v = 0;
    fclose(fp);
    unlink(f.c_str());
    runSync();
    return v;
}

// ---- Bits, processor, camera --------------------------------------------------

unsigned int set_bit(unsigned int mask, unsigned int *word) {
    if (!word)
        return 0;
    *word |= mask;
    return *word;
}

unsigned int clear_bit(unsigned int mask, unsigned int *word) {
    if (!word)
        return 0;
    *word &= ~mask;
    return *word;
}

int cpuferqPowersave(void) {
    int rc = cpuWrite("scaling_governor", "powersave");
    printf("[INFO]\t%4d: cpuferqPowersave  %s\n", __LINE__, __func__);
    return rc;
}

static int cpuSpeed(const char *khz) {
    int rc = cpuWrite("scaling_governor", "userspace");
    usleep(100 * 1000);
    if (cpuWrite("scaling_setspeed", khz) != 0)
        rc = -1;
    return rc;
}

int cpuSetspeed792000(void) {
    int rc = cpuSpeed("792000");
    printf("[INFO]\t%4d: cpuSetspeed792000  %s\n", __LINE__, __func__);
    return rc;
}

int cpuSetspeed996000(void) {
    int rc = cpuSpeed("996000");
    printf("[INFO]\t%4d: cpuSetspeed996000  %s\n", __LINE__, __func__);
    return rc;
}

int sleep_ir_i2c2(int mode) {
    sCommon *c = static_cast<sCommon *>(sm_getSharedCommonAddress());
    if (c)
        __atomic_store_n(&c->i2cBusy, 1, __ATOMIC_RELAXED);
    int rc = -1;
    std::string dev = board_pathS("/dev/i2c-2");
    int fd = open(dev.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        if (ioctl(fd, I2C_SLAVE, 0x40) == 0) {
            const uint8_t page[2] = {0x00, 0x00};
            const uint8_t reg = 0x0D;
            uint8_t v = 0;
            if (write(fd, page, 2) == 2 && write(fd, &reg, 1) == 1 && read(fd, &v, 1) == 1) {
                v = (mode == 1) ? (uint8_t)(v & ~0x01) : (uint8_t)(v | 0x03);
                const uint8_t set[2] = {reg, v};
                rc = write(fd, set, 2) == 2 ? 0 : -1;
            }
        }
        close(fd);
    }
    if (c)
        __atomic_store_n(&c->i2cBusy, 0, __ATOMIC_RELAXED);
    return rc;
}

int setStackSize(int mebibytes) {
    struct rlimit rl;
    if (getrlimit(RLIMIT_STACK, &rl) != 0)
        return -1;
    printf("Previous : Stack Size[%d] Max Stack Size[%d]\n", (int)rl.rlim_cur, (int)rl.rlim_max);
    rl.rlim_cur = rl.rlim_max = (rlim_t)mebibytes * 1048576u;
    int rc = setrlimit(RLIMIT_STACK, &rl);
    getrlimit(RLIMIT_STACK, &rl);
    printf("Current : Stack Size[%d] Max Stack Size[%d]\n", (int)rl.rlim_cur, (int)rl.rlim_max);
    return rc == 0 ? 0 : -1;
}

// ---- Memory and disk ----------------------------------------------------------

// /proc/<pid>/statm is the kernel's figure of a process of this machine, not
// a file of the board, so it is read where the kernel shows it.
static long readStatm(const char *path, long out[7]) {
    FILE *f = fopen(path, "r");
    long v[7] = {0, 0, 0, 0, 0, 0, 0};
    int n = f ? fscanf(f, "%ld %ld %ld %ld %ld %ld %ld", &v[0], &v[1], &v[2], &v[3], &v[4],
                       &v[5], &v[6])
              : 0;
    if (f)
        fclose(f);
    if (n != 7) {
        printf("Failed to statm data %s:\n", path);
        return -1;
    }
    if (out)
        memcpy(out, v, sizeof v);
    return v[0];
}

long getPIDMemInfo(int pid, long out[7]) {
    char p[64];
    snprintf(p, sizeof p, "/proc/%d/statm", pid);
    return readStatm(p, out);
}

long getMemInfo(long out[7]) { return readStatm("/proc/self/statm", out); }

long getFreeDiskSpace(const char *path, long *total) {
    if (total)
        *total = 0;
    sleep(1);
    struct statvfs sv;
    if (!path || statvfs(real(path).c_str(), &sv) != 0) {
        printf("Failed to stat %s:\n", path ? path : "");
        return -1;
    }
    unsigned long kb = sv.f_bsize / 1024;
    printf("Disk %s: \n", path);
    printf("\tblock size: %u\n", (unsigned)sv.f_bsize);
    printf("\ttotal no blocks: %i\n", (int)sv.f_blocks);
    printf("\tfree blocks: %i\n", (int)sv.f_bfree);
    if (total)
        *total = (long)(sv.f_blocks * kb);
    return (long)(sv.f_bfree * kb);
}

// ---- Card data sizes ----------------------------------------------------------

int get_Card_DataSize(int kind) {
    static const int sizes[] = {48, 12, 42, 63};
    if (kind >= 1 && kind <= 4)
        return sizes[kind - 1];
    printf("[INFO]\t%4d: test ??? %s\n", __LINE__, __func__);
    return 0;
}

int get_Button_Card_DataSize(int kind) {
    switch (kind) {
    case 1:
        printf("[INFO]\t%4d: V2 ????? ??? %s\n", __LINE__, __func__);
        return 50;
    case 2:
        return 14;
    case 3:
        printf("[INFO]\t%4d: Mobile ???  %s\n", __LINE__, __func__);
        return 44;
    case 4:
        printf("[INFO]\t%4d: V3 ??? %s\n", __LINE__, __func__);
        return 65;
    default:
        return 0;
    }
}

int get_arm_siren(void) { return 205; }

// ---- SFTP transfers -----------------------------------------------------------

int lftp_put(const char *user, const char *password, const char *host, int port, const char *file,
             const char *remoteFolder) {
    return transfer(user, password, host, port, remoteFolder, file, "put " + q(real(file).c_str()));
}

int lftp_mput(const char *user, const char *password, const char *host, int port,
              const char *pattern) {
    return transfer(user, password, host, port, nullptr, pattern,
                    "mput " + q(real(pattern).c_str()));
}

int lftp_get(const char *user, const char *password, const char *host, int port, const char *file,
             const char *remoteFolder, const char *localName) {
    if (!lftpSafe(localName))
        return 0;
    std::string cmd = "get " + q(file);
    if (localName && *localName)
        cmd += " -o " + q(real(localName).c_str());
    return transfer(user, password, host, port, remoteFolder, file, cmd);
}

int lftp_mget(const char *user, const char *password, const char *host, int port,
              const char *pattern, const char *remoteFolder) {
    return transfer(user, password, host, port, remoteFolder, pattern, "mget " + q(pattern));
}

int lftp_ls(const char *user, const char *password, const char *host, int port,
            const char *remoteFolder) {
    lftpRun(user, password, host, port, remoteFolder, "ls", nullptr, true);
    return 0;
}

int lftp_cd(const char *user, const char *password, const char *host, int port,
            const char *folder) {
    // The folder goes into the script's cd command: checked like every name.
    if (!lftpSafe(folder)) {
        printf("[INFO]\t%4d:refused transfer folder %s\n", __LINE__, __func__);
        return 0;
    }
    int ret = lftpRun(user, password, host, port, nullptr, "cd " + q(folder ? folder : "/"), kCdLog,
                      false);
    printf("[INFO]\t%4d:ret: %d, sys_len: %d %s\n", __LINE__, ret, (int)(folder ? strlen(folder) : 0),
           __func__);
    if (ret < 0)
        return 0;
    return lftp_is_result(kCdLog);
}

int lftp_is_result(const char *log) {
    if (!log)
        return 0;
    std::string p = real(log);
    FILE *f = fopen(p.c_str(), "r");
    if (!f)
        return 0;
    char line[512];
    int result = 0;
    bool cdOk = false;
    bool isCd = strstr(log, "lftp_cd.log") != nullptr;
    if (fgets(line, sizeof line, f) && strncmp(line, "cd ok", 5) == 0)
        cdOk = true;
    if (cdOk && isCd) {
        result = 1;
    } else if (cdOk) {
        while (fgets(line, sizeof line, f)) {
            if (line[0] >= '0' && line[0] <= '9' && strtol(line, nullptr, 10) > 0) {
                result = 1;
                break;
            }
        }
    }
    fclose(f);
    return result;
}

} // extern "C"
