// USB stick: device, mount, export folder and the host guard.
#include "usbstick.h"

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "system.h"
#include "term/board.h"

int FindMountUSB(char *out, size_t size) {
    DIR *d = opendir(board_pathS("/dev").c_str());
    if (!d)
        return -1;
    std::string part, disk;
    // errno tells a read error from the end of the folder.
    while (struct dirent *e = (errno = 0, readdir(d))) {
        const char *n = e->d_name;
        if (strncmp(n, "sd", 2) != 0)
            continue;
        if (strlen(n) > 3) {
            if (part.empty() || strcmp(n, part.c_str()) > 0)
                part = n;
        } else if (disk.empty() || strcmp(n, disk.c_str()) < 0) {
            disk = n;
        }
    }
    if (errno != 0) {
        printf("[INFO]\t%4d:Err- reading /dev: %s %s\n", __LINE__, strerror(errno), __func__);
        closedir(d);
        return -1;
    }
    closedir(d);
    const std::string &pick = part.empty() ? disk : part;
    if (pick.empty())
        return -1;
    if (out && size)
        snprintf(out, size, "/dev/%s", pick.c_str());
    return 0;
}

int usb_present(void) { return FindMountUSB(nullptr, 0) == 0; }

int usb_run(const char *const argv[]) { return board_run(argv); }

int usb_deviceAllowed(const char *realPath) {
    if (!board_hostMode())
        return 0;
    // Links resolved: a node under TERM_ROOT that leads to a host device is refused too.
    std::string root = board_root();
    char resolved[PATH_MAX];
    struct stat st;
    bool ok = realpath(realPath, resolved) && strncmp(resolved, root.c_str(), root.size()) == 0 &&
              resolved[root.size()] == '/' && stat(resolved, &st) == 0 && !S_ISBLK(st.st_mode) &&
              !S_ISCHR(st.st_mode);
    if (!ok) {
        printf("[INFO]\t%4d:Err- device %s refused on the host %s\n", __LINE__, realPath, __func__);
        return -1;
    }
    return 0;
}

// Host only: the factor in /etc/time-scale (0 to 1) shortens the fixed waits
// of a test run; the board always waits the full time.
static double timeScale(void) {
    if (!board_hostMode())
        return 1.0;
    FILE *f = fopen(board_pathS("/etc/time-scale").c_str(), "r");
    if (!f)
        return 1.0;
    double v = 1.0;
    if (fscanf(f, "%lf", &v) != 1 || v < 0 || v > 1)
        v = 1.0;
    fclose(f);
    return v;
}

void usb_sleepMs(long ms) {
    long scaled = (long)(ms * timeScale());
    struct timespec ts = {scaled / 1000, (scaled % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

void usb_syncDrop(void) {
    const char *argv[] = {"sync", nullptr};
    usb_run(argv);
    // Only an existing control file is written (on the host a plain file).
    std::string p = board_pathS("/proc/sys/vm/drop_caches");
    if (access(p.c_str(), W_OK) == 0) {
        if (FILE *f = fopen(p.c_str(), "w")) {
            fputs("3\n", f);
            fclose(f);
        }
    }
}

int usb_removeTree(const std::string &realPath) {
    if (realPath.empty() || realPath == "/")
        return -1;
    const char *argv[] = {"rm", "-rf", "--one-file-system", "--", realPath.c_str(), nullptr};
    return usb_run(argv) == 0 ? 0 : -1;
}

std::string usb_exportDir(void) {
    std::string top = board_pathS(USB_MOUNT_DIR);
    DIR *d = opendir(top.c_str());
    if (!d)
        return "";
    std::string found;
    while (struct dirent *e = (errno = 0, readdir(d))) {
        if (strcasecmp(e->d_name, USB_TOP_DIR) == 0 && (found.empty() || strcmp(e->d_name, USB_TOP_DIR) == 0))
            found = e->d_name;
    }
    if (errno != 0) {
        printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, top.c_str(), strerror(errno), __func__);
        found.clear();
    }
    closedir(d);
    if (found.empty())
        return "";
    // A link would lead an export out of the stick.
    struct stat st;
    char real[PATH_MAX];
    if (lstat((top + "/" + found).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !realpath((top + "/" + found).c_str(), real)) {
        printf("[INFO]\t%4d:Err- %s/%s is not a folder %s\n", __LINE__, top.c_str(), found.c_str(), __func__);
        return "";
    }
    return real;
}

// The path with "." and ".." resolved as text, no link looked at.
static std::string lexical(const std::string &path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string p = path.substr(at, end - at);
        if (p == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!p.empty() && p != ".") {
            parts.push_back(p);
        }
        at = end + 1;
    }
    std::string out;
    for (auto &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

unsigned long long usb_dataBudget(void) {
    unsigned long long total = 0, freeBytes = 0;
    bool known = false, fromFile = false;
    if (board_hostMode()) {
        if (FILE *f = fopen(board_pathS("/etc/data-partition").c_str(), "r")) {
            known = fromFile = fscanf(f, "%llu %llu", &total, &freeBytes) == 2;
            fclose(f);
        }
    }
    struct statvfs vs;
    if (!known && statvfs(board_pathS("/mnt/data").c_str(), &vs) == 0) {
        total = (unsigned long long)vs.f_blocks * vs.f_frsize;
        freeBytes = (unsigned long long)vs.f_bavail * vs.f_frsize;
        known = true;
    }
    if (!known)
        return 0;
    // A simulated board's data folder shares a host disk whose tenth says
    // nothing of the board's partition: there only the fixed floor is kept.
    const bool hostDisk = board_hostMode() && !fromFile;
    unsigned long long reserve = hostDisk ? (32ULL << 20) : std::max(total / 10, 32ULL << 20);
    return freeBytes > reserve ? freeBytes - reserve : 0;
}

int usb_linkPath(const uint8_t *data, uint16_t len, std::string &out) {
    out.clear();
    if (!data || len == 0 || len > USB_PATH_MAX || memchr(data, 0, len)) {
        printf("[INFO]\t%4d:Err- USB path of %u bytes refused %s\n", __LINE__, (unsigned)len, __func__);
        return -1;
    }
    std::string given((const char *)data, len);
    std::string top = usb_exportDir();
    if (top.empty()) {
        printf("[INFO]\t%4d:Err- no export folder on the stick %s\n", __LINE__, __func__);
        return -1;
    }
    // The stick's file system ignores case: "/mnt/usb/KTR01/..." names the export folder too.
    const std::string mnt = USB_MOUNT_DIR "/";
    const size_t topLen = strlen(USB_TOP_DIR), at = mnt.size() + topLen;
    std::string candidate;
    if (given.compare(0, mnt.size(), mnt) == 0 && strncasecmp(given.c_str() + mnt.size(), USB_TOP_DIR, topLen) == 0 &&
        (given.size() == at || given[at] == '/'))
        candidate = top + given.substr(at);
    else if (given[0] == '/')
        candidate = board_pathS(given);
    else
        candidate = top + "/" + given;
    // Compared with the path as written, the real path shows any link on the way.
    char real[PATH_MAX];
    if (!realpath(candidate.c_str(), real) || strncmp(real, top.c_str(), top.size()) != 0 ||
        real[top.size()] != '/' || lexical(candidate) != real) {
        printf("[INFO]\t%4d:Err- USB path %s outside %s, refused %s\n", __LINE__, given.c_str(), top.c_str(),
               __func__);
        return -1;
    }
    out = real;
    return 0;
}

int mountUSB(void) {
    TmSystem &s = g_tmSystem;
    std::string mnt = board_pathS(USB_MOUNT_DIR);
    struct stat st;
    if (s.usbMounted && stat(mnt.c_str(), &st) == 0 && !usb_exportDir().empty())
        return 0;
    char dev[64];
    if (FindMountUSB(dev, sizeof dev) != 0)
        return -1;
    std::string realDev = board_pathS(dev);
    if (usb_deviceAllowed(realDev.c_str()) != 0)
        return -1;
    mkdir(mnt.c_str(), 0755);
    const char *argv[] = {"mount", "-t", "vfat", "-o", "noatime", realDev.c_str(), mnt.c_str(), nullptr};
    int rc = usb_run(argv);
    // An already mounted stick is taken when its folder is there.
    if (rc != 0 && usb_exportDir().empty()) {
        printf("[INFO]\t%4d:Err- mount %s failed (%d) %s\n", __LINE__, dev, rc, __func__);
        return -1;
    }
    if (usb_exportDir().empty())
        mkdir((mnt + "/" USB_TOP_DIR).c_str(), 0755);
    s.usbMounted = 1;
    return 0;
}

int umountUSB(void) {
    std::string mnt = board_pathS(USB_MOUNT_DIR);
    const char *argv[] = {"umount", mnt.c_str(), nullptr};
    int rc = usb_run(argv);
    g_tmSystem.usbMounted = 0;
    return rc;
}

void usb_stepPoint(const char *what) {
    static std::atomic<int> counter{0};
    int n = ++counter;
    printf("[INFO]\t%4d:MAIN(0):step %d %s %s\n", __LINE__, n, what, __func__);
    if (!board_hostMode())
        return;
    FILE *f = fopen(board_pathS("/etc/step-point").c_str(), "r");
    if (!f)
        return;
    char verb[8] = "";
    int at = 0;
    bool match = fscanf(f, "%7s %d", verb, &at) == 2 && at == n;
    fclose(f);
    if (!match)
        return;
    fflush(stdout);
    if (strcmp(verb, "kill") == 0)
        raise(SIGKILL);
    if (strcmp(verb, "hold") != 0)
        return;
    std::string held = board_pathS("/tmp/step-held");
    if (FILE *h = fopen(held.c_str(), "w")) {
        fprintf(h, "%d %s\n", n, what);
        fclose(h);
    }
    while (access(held.c_str(), F_OK) == 0) {
        struct timespec ts = {0, 10 * 1000000L};
        nanosleep(&ts, nullptr);
    }
}
