// Program log files. One writer per process; a lock keeps the rare callers on
// other threads from tearing the line buffer.
#include "term/dlog.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "term/board.h"
#include "term/sysutil.h"
#include "term/tmtime.h"

namespace {

constexpr int kBufMax = 2048;
constexpr int kLineMax = 512;
constexpr int kArchiveMax = 999;

struct LogState {
    char folder[100] = "";
    char prefix[8] = "";
    char dayName[100] = "";
    int dayStamp = 0;
    int keep = 0;
    bool firstSave = false;
    int level = 0;
    char buf[kBufMax] = "";
    int limit = kBufMax;
    int count = 0;
    int tty1 = -1;
};

LogState g;
std::recursive_mutex g_lock;

std::string real(const char *path) {
    if (path && path[0] == '/')
        return board_pathS(path);
    return path ? path : "";
}

int today() {
    struct tm *tm = GetlocaltimeZ();
    return (tm->tm_year + 1900) * 10000 + (tm->tm_mon + 1) * 100 + tm->tm_mday;
}

// Appends to the day file, opened and closed for each write.
int appendDay(const char *a, size_t an, const char *b, size_t bn) {
    if (!g.dayName[0])
        return -1;
    int fd = open(real(g.dayName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int rc = 0;
    if (an && write(fd, a, an) != (ssize_t)an)
        rc = -1;
    if (bn && write(fd, b, bn) != (ssize_t)bn)
        rc = -1;
    close(fd);
    return rc;
}

void clearBuf() {
    g.buf[0] = '\0';
    g.count = 0;
}

bool isRegular(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A day file: "<prefix of 3 characters>_YYYYMMDD...", a regular file.
bool dayFileDate(const char *name, int *date) {
    if (strlen(name) < 12 || name[3] != '_')
        return false;
    int v = 0;
    for (int i = 4; i < 12; ++i) {
        if (!isdigit((unsigned char)name[i]))
            return false;
        v = v * 10 + (name[i] - '0');
    }
    *date = v;
    return true;
}

// "zip_NNN.tar.gz" -> NNN (1..999), else 0.
int archiveNumber(const char *name) {
    if (strncmp(name, "zip_", 4) != 0 || strlen(name) != 14 || strcmp(name + 7, ".tar.gz") != 0)
        return 0;
    for (int i = 4; i < 7; ++i)
        if (!isdigit((unsigned char)name[i]))
            return 0;
    int n = (name[4] - '0') * 100 + (name[5] - '0') * 10 + (name[6] - '0');
    return (n >= 1 && n <= kArchiveMax) ? n : 0;
}

std::string archiveName(int n) {
    char b[32];
    snprintf(b, sizeof b, "zip_%03d.tar.gz", n);
    return b;
}

// The newest archive number among those present, reading the numbers as a
// circle 1..999: the one just before the widest gap (0 when none). Without
// a wrap this is the highest number; after 999 the numbering goes on at 1.
int newestArchive(const std::vector<bool> &present) {
    std::vector<int> nums;
    for (int n = 1; n <= kArchiveMax; ++n)
        if (present[n])
            nums.push_back(n);
    if (nums.empty())
        return 0;
    int best = nums.back(), widest = -1;
    for (size_t i = 0; i < nums.size(); ++i) {
        int next = nums[(i + 1) % nums.size()];
        int gap = (next - nums[i] + kArchiveMax) % kArchiveMax;
        if (nums.size() == 1)
            gap = kArchiveMax;
        if (gap > widest) {
            widest = gap;
            best = nums[i];
        }
    }
    return best;
}

// Packs the day files of earlier days into the next archive and keeps the
// `keep` newest archives. The day files are removed only when tar succeeded.
void archiveAndPrune() {
    std::string folder = real(g.folder);
    struct dirent **list = nullptr;
    int n = scandir(folder.c_str(), &list, nullptr, alphasort);
    if (n < 0)
        return;
    std::vector<bool> present(kArchiveMax + 1, false);
    std::vector<std::string> pack;
    for (int i = n - 1; i >= 0; --i) {
        const char *name = list[i]->d_name;
        int num = archiveNumber(name);
        int date = 0;
        if (num) {
            present[num] = true;
        } else if (name[0] != '.' && strncmp(name, "zip", 3) != 0 && dayFileDate(name, &date) &&
                   date != g.dayStamp && isRegular(folder + "/" + name)) {
            pack.push_back(name);
        }
        free(list[i]);
    }
    free(list);

    int newest = newestArchive(present);
    int next = newest % kArchiveMax + 1;
    int packed = 0;
    if (!pack.empty()) {
        // Entries are stored under the board path of the folder, whatever the root.
        const char *rel = g.folder[0] == '/' ? g.folder + 1 : g.folder;
        std::string root = g.folder[0] == '/' ? real("/") : std::string(".");
        std::string archive = folder + "/" + archiveName(next);
        std::vector<std::string> args = {"tar", "-C", root, "-zcf", archive};
        for (const auto &f : pack)
            args.push_back(std::string(rel) + "/" + f);
        std::vector<const char *> argv;
        std::string shown;
        for (const auto &a : args) {
            argv.push_back(a.c_str());
            shown += (shown.empty() ? "" : " ") + a;
        }
        argv.push_back(nullptr);
        int rc = board_run(argv.data());
        printf("\nsystem(%d) : %s\n", rc, shown.c_str());
        if (rc == 0) {
            for (const auto &f : pack) {
                std::string p = folder + "/" + f;
                if (unlink(p.c_str()) == 0) {
                    printf("delete file - %s\n", p.c_str());
                    ++packed;
                } else {
                    printf("ERR:cannot delete fail: %s.\r\n", p.c_str());
                }
            }
            present[next] = true;
            newest = next;
        } else {
            // The day files stay for the next save; no half-written archive.
            unlink(archive.c_str());
        }
    }
    printf("FindNext(%d), CompressPastLog(%d)\n", next, packed);

    int k = g.keep;
    int low = k < next ? next - k : next - k + kArchiveMax;
    printf("DeleteLogFileCount = %d, %d~%d\n", next, low, next);
    if (newest == 0)
        return;
    for (int num = 1; num <= kArchiveMax; ++num) {
        if (!present[num])
            continue;
        int age = (newest - num + kArchiveMax) % kArchiveMax;  // 0 = newest
        if (age < k)
            continue;
        std::string p = folder + "/" + archiveName(num);
        if (unlink(p.c_str()) != 0)
            printf("ERR:cannot delete fail: %s.\r\n", p.c_str());
    }
}

int saveLocked() {
    if (g.level == 0)
        return 0;
    if (g.firstSave) {
        g.firstSave = false;
        if (g.keep > 0)
            archiveAndPrune();
    }
    if (g.count > 0)
        appendDay(g.buf, strlen(g.buf), nullptr, 0);
    clearBuf();
    if (today() != g.dayStamp) {
        SetLogFileStart(nullptr, nullptr, g.limit, 0);
        return 1;
    }
    return 0;
}

} // namespace

extern "C" {

int SetLogFileStart(const char *folder, const char *prefix, int bufferLimit, int keepCount) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (folder) {
        snprintf(g.folder, sizeof g.folder, "%s", folder);
        snprintf(g.prefix, sizeof g.prefix, "%s", prefix ? prefix : "");
        g.keep = keepCount > 0 ? keepCount : 0;
        FindDirectoryZ(g.folder, 1);
    }
    g.limit = (bufferLimit >= 1 && bufferLimit <= kBufMax) ? bufferLimit : kBufMax;
    g.firstSave = true;
    struct tm tm = *GetlocaltimeZ();
    g.dayStamp = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
    int dn = snprintf(g.dayName, sizeof g.dayName, "%s/%s_%04d%02d%02d.txt", g.folder, g.prefix,
                      tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    if (dn < 0 || dn >= (int)sizeof g.dayName)
        g.dayName[0] = '\0';  // a cut name would be another file
    char banner[160];
    int n = snprintf(banner, sizeof banner,
                     "\r\n==========================\r\nLog start:%04d%02d%02d %02d%02d%02d\r\n"
                     "==========================\r\n",
                     tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec);
    clearBuf();
    if (appendDay(banner, (size_t)n, nullptr, 0) != 0) {
        printf("ERR:log file open error.\r\n");
        return -1;
    }
    return 0;
}

int SetLogOption(int level) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g.level = level;
    return g.level;
}

void d_print(int force, const char *format, ...) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!force && g.level == 0)
        return;
    char msg[kLineMax - 10];  // room for the "[hh:mm:ss]" prefix
    va_list ap;
    va_start(ap, format);
    vsnprintf(msg, sizeof msg, format ? format : "", ap);
    va_end(ap);
    struct tm *tm = GetlocaltimeZ();
    char line[kLineMax];
    int len = snprintf(line, sizeof line, "[%02d:%02d:%02d]%s", tm->tm_hour % 100, tm->tm_min % 100,
                       tm->tm_sec % 100, msg);
    if (len < 0)
        return;
    len = (int)strlen(line);
    if (g.level != 0) {
        // The message's own line end (it carries one for the day file) is
        // not doubled on the console.
        int shown = len;
        while (shown > 0 && (line[shown - 1] == '\n' || line[shown - 1] == '\r'))
            --shown;
        printf("%.*s\n", shown, line);
        if (g.level == 2 && g.tty1 >= 0) {
            ssize_t w = write(g.tty1, msg, strlen(msg));
            (void)w;
        }
    }
    if (g.count + len >= g.limit)
        saveLocked();
    // Logging off with force set: the save wrote nothing; a line that no
    // longer fits is dropped and the buffer stays as it is.
    if (g.count + len + 1 > kBufMax)
        return;
    memcpy(g.buf + g.count, line, (size_t)len + 1);
    g.count += len;
}

int SetLogFileSave(void) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return saveLocked();
}

void d_printRow(const char *bytes, int length) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    appendDay(g.buf, (size_t)g.count, bytes, (bytes && length > 0) ? (size_t)length : 0);
    clearBuf();
}

int OpenLogTty1(void) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    std::string p = board_pathS("/dev/tty1");
    if (access(p.c_str(), F_OK) != 0)
        return -1;
    int fd = open(p.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CS8 | CLOCAL;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, B230400);
        cfsetospeed(&t, B230400);
        tcflush(fd, TCIFLUSH);
        tcsetattr(fd, TCSANOW, &t);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (g.tty1 >= 0)
        close(g.tty1);
    g.tty1 = fd;
    return 0;
}

void CloseLogTty1(void) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (g.tty1 >= 0)
        close(g.tty1);
    g.tty1 = -1;
}

} // extern "C"
