// Archive checks and unpacking through tar, always with argument vectors.
#include "usbarchive.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

int usbArchiveCheck(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks) {
    return usbArchiveCheckSize(archive, kind, prefix, allowLinks, nullptr);
}

int usbArchiveCheckSize(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks,
                        unsigned long long *bytes) {
    unsigned long long total = 0;
    std::string list = board_pathS("/tmp") + "/.archive-list." + std::to_string(getpid());
    const char *argv[] = {"tar", "-t", "-v", zflag(kind), "--numeric-owner", "--quoting-style=c",
                          "--index-file", list.c_str(), "-f", archive, nullptr};
    int rc = usb_run(argv);
    FILE *f = rc == 0 ? fopen(list.c_str(), "r") : nullptr;
    if (!f) {
        unlink(list.c_str());
        printf("[INFO]\t%4d:Err- archive %s unreadable (%d) %s\n", __LINE__, archive, rc, __func__);
        return -1;
    }
    std::string pre = prefix ? prefix : "";
    std::vector<std::string> links, names;
    std::string why;
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while (why.empty() && (n = getline(&line, &cap, f)) > 0) {
        std::string s(line, (size_t)n);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.empty())
            continue;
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
    free(line);
    fclose(f);
    unlink(list.c_str());
    // Nothing may be written through a link the archive makes.
    for (size_t i = 0; why.empty() && i < links.size(); i++)
        for (const std::string &m : names)
            if (under(m, links[i])) {
                why = "member " + m + " below the link " + links[i];
                break;
            }
    if (!why.empty()) {
        printf("[INFO]\t%4d:Err- archive %s refused: %s %s\n", __LINE__, archive, why.c_str(), __func__);
        return -1;
    }
    if (bytes)
        *bytes = total;
    return 0;
}

int usbArchiveUnpack(const char *archive, ArchiveKind kind, const char *dest, const char *prefix, int allowLinks) {
    if (usbArchiveCheck(archive, kind, prefix, allowLinks) != 0)
        return -1;
    mkdir(dest, 0755);
    const char *argv[] = {"tar", "-x", zflag(kind), "-f", archive, "-C", dest, "--no-overwrite-dir", nullptr};
    int rc = usb_run(argv);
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
