// Archive checks and unpacking through tar, always with argument vectors.
#include "usbarchive.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "term/board.h"
#include "usbstick.h"

namespace {

const char *zflag(ArchiveKind k) { return k == ARCHIVE_BZIP2 ? "-j" : "-z"; }

// One C-quoted text (tar --quoting-style=c) from s at i; i past it. false on
// a malformed text.
bool unquote(const std::string &s, size_t &i, std::string &out) {
    if (i >= s.size() || s[i] != '"')
        return false;
    out.clear();
    for (i++; i < s.size(); i++) {
        char c = s[i];
        if (c == '"') {
            i++;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size())
            return false;
        char e = s[i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '?': out += '?'; break;
        default:
            if (e >= '0' && e <= '7') {
                int v = 0, n = 0;
                while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                    v = v * 8 + (s[i] - '0');
                    i++;
                    n++;
                }
                i--;
                out += (char)v;
            } else {
                return false;
            }
        }
    }
    return false;
}

// The name without leading "./" and trailing "/"; false when absolute or
// holding a ".." component.
bool normalise(const std::string &name, std::string &out) {
    if (name.empty() || name[0] == '/')
        return false;
    std::string n = name;
    while (n.compare(0, 2, "./") == 0)
        n.erase(0, 2);
    if (n == ".")
        n.clear();
    while (!n.empty() && n.back() == '/')
        n.pop_back();
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos)
            end = n.size();
        std::string part = n.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    out = n;
    return true;
}

bool under(const std::string &name, const std::string &dir) {
    return name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0 && name[dir.size()] == '/';
}

// What unpacking writes, counted the same way for a listing and for a folder:
// the bytes of the regular files plus this much for every entry, so that
// neither many small files nor large ones can pass the bound.
const unsigned long long kEntryCost = 512;
// Unlisted writes tolerated before a running unpack is stopped.
const unsigned long long kSlack = 64 * 1024;

struct Listing {
    unsigned long long bytes = 0;  // sizes of the regular members
    unsigned long long cost = 0;   // bytes plus kEntryCost per entry made, folders tar adds included
};

// The members of a listing as they come, checked one line at a time.
struct ListCheck {
    std::string pre;
    int allowLinks = 0;
    std::vector<std::string> links, names;
    unsigned long long total = 0;
    std::string why;

    void line(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.empty() || !why.empty())
            return;
        char type = s[0];
        size_t q = s.find('"');
        std::string raw, name;
        if (q == std::string::npos || !unquote(s, q, raw)) {
            why = "unreadable line";
        } else if (!normalise(raw, name)) {
            why = "absolute or \"..\" name " + raw;
        } else if (type != '-' && type != 'd' && !(type == 'l' && allowLinks)) {
            why = std::string("member type ") + type + " " + raw;
        } else if (!pre.empty() && !under(name, pre) && !((name == pre || name.empty()) && type == 'd')) {
            why = (name == pre ? std::string("not a folder: ") : "outside " + pre + ": ") + raw;
        } else if (type == 'l' && name.empty()) {
            why = "link as the top folder";
        } else {
            if (type == 'l')
                links.push_back(name);
            names.push_back(name);
            // Fields before the name: mode, owner/group, size, date, time.
            char size[32] = "";
            if (type == '-' && sscanf(s.c_str(), "%*s %*s %31s", size) == 1)
                total += strtoull(size, nullptr, 10);
        }
    }
};

void sleepMs(long ms);

// Runs the listing tar in a process group of its own and reads its index as
// it grows (tar writes each member's line before it reads the member's
// data): a refused member, or members past `limit` bytes (0: no limit), stop
// it at once instead of after a compressed bomb's whole length. 0 listed;
// -1 unreadable; 1 stopped.
int runListing(const char *const argv[], const std::string &list, ListCheck &c, unsigned long long limit) {
    int fd = open(list.c_str(), O_RDONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        close(fd);
        return -1;
    }
    if (pid == 0) {
        setpgid(0, 0);
        _exit(board_run(argv) & 0xff);
    }
    setpgid(pid, pid);
    std::string pending;
    char buf[8192];
    int st = 0;
    bool ended = false, stop = false;
    while (!stop) {
        if (!ended) {
            pid_t done = waitpid(pid, &st, WNOHANG);
            if (done == pid)
                ended = true;
            else if (done < 0 && errno != EINTR)
                break;
        }
        ssize_t n;
        bool got = false;
        while (!stop && (n = read(fd, buf, sizeof buf)) > 0) {
            got = true;
            pending.append(buf, (size_t)n);
            for (size_t nl; !stop && (nl = pending.find('\n')) != std::string::npos;) {
                c.line(pending.substr(0, nl));
                pending.erase(0, nl + 1);
                stop = !c.why.empty() || (limit && c.total > limit);
            }
        }
        if (ended || stop)
            break;
        if (!got)
            sleepMs(10);
    }
    close(fd);
    if (stop || !ended) {
        kill(-pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return stop ? 1 : -1;
    }
    if (!pending.empty())
        c.line(pending);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : -1;
}

// 0 listed and allowed; -1 refused or unreadable; -2 its members add up to
// more than limit (the listing stopped there; out->bytes holds the sum read).
int listArchive(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks, Listing *out,
                unsigned long long limit = 0) {
    std::string list = board_pathS("/tmp") + "/.archive-list." + std::to_string(getpid());
    const char *argv[] = {"tar", "-t", "-v", zflag(kind), "--numeric-owner", "--quoting-style=c",
                          "--index-file", list.c_str(), "-f", archive, nullptr};
    ListCheck c;
    c.pre = prefix ? prefix : "";
    c.allowLinks = allowLinks;
    int rc = runListing(argv, list, c, limit);
    unlink(list.c_str());
    if (rc == 1 && c.why.empty()) {
        printf("[INFO]\t%4d:Err- archive %s lists more than %llu bytes: listing stopped %s\n", __LINE__, archive, limit,
               __func__);
        if (out)
            out->bytes = out->cost = c.total;
        return -2;
    }
    if (rc < 0) {
        printf("[INFO]\t%4d:Err- archive %s unreadable %s\n", __LINE__, archive, __func__);
        return -1;
    }
    // Nothing may be written through a link the archive makes.
    for (size_t i = 0; c.why.empty() && i < c.links.size(); i++)
        for (const std::string &m : c.names)
            if (under(m, c.links[i])) {
                c.why = "member " + m + " below the link " + c.links[i];
                break;
            }
    if (!c.why.empty()) {
        printf("[INFO]\t%4d:Err- archive %s refused: %s %s\n", __LINE__, archive, c.why.c_str(), __func__);
        return -1;
    }
    if (out) {
        // Every member and every folder above it becomes one entry.
        std::set<std::string> entries;
        for (const std::string &m : c.names)
            for (size_t at = 0; !m.empty() && at != std::string::npos; at = m.find('/', at + 1))
                entries.insert(at == 0 ? m : m.substr(0, at));
        out->bytes = c.total;
        out->cost = c.total + kEntryCost * entries.size();
    }
    return 0;
}

thread_local unsigned long long t_written;

int countEntry(const char *, const struct stat *st, int, struct FTW *ftw) {
    if (ftw->level == 0)
        return 0;
    t_written += kEntryCost + (S_ISREG(st->st_mode) ? (unsigned long long)st->st_size : 0);
    return 0;
}

// What a folder holds, counted like a listing's cost.
unsigned long long writtenBelow(const std::string &dir) {
    t_written = 0;
    nftw(dir.c_str(), countEntry, 16, FTW_PHYS);
    return t_written;
}

bool emptyFolder(const std::string &dir) { return writtenBelow(dir) == 0; }

void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

long elapsedMs(const struct timespec &from) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - from.tv_sec) * 1000 + (now.tv_nsec - from.tv_nsec) / 1000000;
}

// Host only, for tests: while /etc/unpack-hold exists, an unpack waits after
// its listing for as long as /tmp/unpack-held (made here) exists.
void holdPoint() {
    if (!board_hostMode() || access(board_pathS("/etc/unpack-hold").c_str(), F_OK) != 0)
        return;
    std::string held = board_pathS("/tmp/unpack-held");
    if (FILE *h = fopen(held.c_str(), "w"))
        fclose(h);
    while (access(held.c_str(), F_OK) == 0)
        sleepMs(10);
}

// Runs tar through the runner in a child of its own process group, no file
// larger than limit. With watch, the folder is measured meanwhile and the
// group killed once it holds more than limit. 0 done; 1 stopped (or ended
// by the file limit); else tar's failure.
int runBounded(const char *const argv[], const std::string &dir, unsigned long long limit, bool watch) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setpgid(0, 0);
        struct rlimit rl = {(rlim_t)limit, (rlim_t)limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        signal(SIGXFSZ, SIG_DFL);  // tar ends at the limit rather than going on
        _exit(board_run(argv) & 0xff);
    }
    setpgid(pid, pid);  // either side may come first
    int st = 0;
    bool over = false;
    for (;;) {
        pid_t done = waitpid(pid, &st, watch ? WNOHANG : 0);
        if (done == pid)
            break;
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        struct timespec t0;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        if ((over = writtenBelow(dir) > limit))
            break;
        // A large tree is measured less often than it takes to measure.
        long spent = elapsedMs(t0) * 2;
        sleepMs(spent < 5 ? 5 : spent > 500 ? 500 : spent);
    }
    if (over) {
        printf("[INFO]\t%4d:Err- %s passed %llu bytes, tar killed %s\n", __LINE__, dir.c_str(), limit, __func__);
        kill(-pid, SIGKILL);
        // Reaped when ours; the group is gone before its folder is removed.
        while (waitpid(-pid, nullptr, 0) > 0 || errno == EINTR) {
        }
        for (int i = 0; i < 500 && kill(-pid, 0) == 0; i++)
            sleepMs(10);
        return 1;
    }
    // A tar quicker than the watch is measured once it has ended.
    if ((WIFEXITED(st) && WEXITSTATUS(st) == 128 + SIGXFSZ) || (watch && writtenBelow(dir) > limit))
        return 1;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : -1;
}

} // namespace

int usbArchiveCheck(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks) {
    return listArchive(archive, kind, prefix, allowLinks, nullptr);
}

int usbArchiveCheckSize(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks,
                        unsigned long long limit, unsigned long long *bytes) {
    Listing l;
    int rc = listArchive(archive, kind, prefix, allowLinks, &l, limit);
    if (rc != 0 && rc != -2)
        return -1;
    if (bytes)
        *bytes = l.bytes;
    return rc;
}

int usbArchiveUnpack(const char *archive, ArchiveKind kind, const char *dest, const char *prefix, int allowLinks) {
    Listing l;
    if (listArchive(archive, kind, prefix, allowLinks, &l) != 0)
        return -1;
    bool made = mkdir(dest, 0755) == 0;
    // Only a folder that holds nothing else measures what tar writes.
    bool watch = made || emptyFolder(dest);
    holdPoint();
    const char *argv[] = {"tar", "-x", zflag(kind), "-f", archive, "-C", dest, "--no-overwrite-dir", nullptr};
    int rc = runBounded(argv, dest, l.cost + kSlack, watch);
    if (rc == 1) {
        printf("[INFO]\t%4d:Err- unpacking %s stopped: it wrote more than its listing (%llu) %s\n", __LINE__, archive,
               l.cost, __func__);
        if (made)
            usb_removeTree(dest);
        return -1;
    }
    if (rc != 0) {
        printf("[INFO]\t%4d:Err- unpacking %s into %s failed (%d) %s\n", __LINE__, archive, dest, rc, __func__);
        return -1;
    }
    return 0;
}

int usbArchivePack(const char *parent, const char *member, const char *out, int gzip) {
    std::string m = std::string("./") + member;
    const char *argv[] = {"tar", gzip ? "-czf" : "-cf", out, "-C", parent, m.c_str(), nullptr};
    return usb_run(argv) == 0 ? 0 : -1;
}
