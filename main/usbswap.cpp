// Crash-safe replacement by renames with a journal.
#include "usbswap.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "term/board.h"
#include "usbstick.h"

#define SWAP_JOURNAL "/mnt/data/.usbswap"
#define ASIDE_SUFFIX ".swap-old"

namespace {

struct Entry {
    int had = 0;  // the target existed before the swap
    std::string target, staged, aside, keepAs;
};

bool present(const std::string &p) {
    struct stat st;
    return !p.empty() && lstat(p.c_str(), &st) == 0;
}

// Removes a file or a folder tree.
void removeAny(const std::string &p) {
    if (present(p))
        usb_removeTree(p);
}

int writeJournal(const char *state, const std::vector<Entry> &es) {
    std::string path = board_pathS(SWAP_JOURNAL), tmp = path + ".tmp";
    std::string text = std::string(state) + "\n";
    for (const Entry &e : es)
        text += std::to_string(e.had) + "\t" + e.target + "\t" + e.staged + "\t" + e.aside + "\t" + e.keepAs + "\n";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return -1;
    }
    sync();
    return 0;
}

int readJournal(std::string &state, std::vector<Entry> &es) {
    FILE *f = fopen(board_pathS(SWAP_JOURNAL).c_str(), "r");
    if (!f)
        return -1;
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n;
    bool first = true;
    while ((n = getline(&line, &cap, f)) > 0) {
        std::string s(line, (size_t)n);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        if (first) {
            state = s;
            first = false;
            continue;
        }
        std::vector<std::string> f5;
        size_t at = 0;
        for (int i = 0; i < 4; i++) {
            size_t tab = s.find('\t', at);
            if (tab == std::string::npos)
                break;
            f5.push_back(s.substr(at, tab - at));
            at = tab + 1;
        }
        f5.push_back(s.substr(at));
        if (f5.size() != 5)
            continue;
        Entry e;
        e.had = f5[0] == "1";
        e.target = f5[1];
        e.staged = f5[2];
        e.aside = f5[3];
        e.keepAs = f5[4];
        es.push_back(e);
    }
    free(line);
    fclose(f);
    return first ? -1 : 0;
}

// Everything back as it was before the swap, in reverse order.
void rollBack(const std::vector<Entry> &es) {
    for (size_t i = es.size(); i-- > 0;) {
        const Entry &e = es[i];
        if (e.had) {
            if (present(e.aside)) {
                removeAny(e.target);
                rename(e.aside.c_str(), e.target.c_str());
            }
        } else if (!e.staged.empty() && !present(e.staged)) {
            removeAny(e.target);
        }
    }
}

// The old copies go once the new ones are all in.
void finish(const std::vector<Entry> &es) {
    for (const Entry &e : es) {
        if (!e.had || !present(e.aside))
            continue;
        if (!e.keepAs.empty()) {
            usb_stepPoint(("keep " + e.aside).c_str());
            if (rename(e.aside.c_str(), e.keepAs.c_str()) == 0)
                continue;
        }
        usb_stepPoint(("remove " + e.aside).c_str());
        removeAny(e.aside);
    }
}

} // namespace

int usbSwap_run(const std::vector<UsbSwapEntry> &in) {
    std::vector<Entry> es;
    for (const UsbSwapEntry &u : in) {
        Entry e;
        e.target = u.target;
        e.staged = u.staged;
        e.keepAs = u.keepAs;
        e.aside = u.target + ASIDE_SUFFIX;
        e.had = present(u.target);
        removeAny(e.aside);
        es.push_back(e);
    }
    usb_stepPoint("write swap journal");
    if (writeJournal("swap", es) != 0) {
        printf("[INFO]\t%4d:Err- swap journal not written %s\n", __LINE__, __func__);
        return -1;
    }
    for (const Entry &e : es) {
        if (e.had) {
            usb_stepPoint(("aside " + e.target).c_str());
            if (rename(e.target.c_str(), e.aside.c_str()) != 0)
                goto failed;
        }
        if (!e.staged.empty()) {
            usb_stepPoint(("in " + e.target).c_str());
            if (rename(e.staged.c_str(), e.target.c_str()) != 0)
                goto failed;
        }
    }
    sync();
    usb_stepPoint("swap done");
    if (writeJournal("done", es) != 0)
        goto failed;
    finish(es);
    usb_stepPoint("remove swap journal");
    unlink(board_pathS(SWAP_JOURNAL).c_str());
    sync();
    return 0;
failed:
    printf("[INFO]\t%4d:Err- swap failed (%s): rolled back %s\n", __LINE__, strerror(errno), __func__);
    rollBack(es);
    unlink(board_pathS(SWAP_JOURNAL).c_str());
    sync();
    return -1;
}

int usbSwap_recover(void) {
    std::string state;
    std::vector<Entry> es;
    unlink(board_pathS(SWAP_JOURNAL ".tmp").c_str());
    if (readJournal(state, es) != 0)
        return 0;
    if (state == "done") {
        printf("[INFO]\t%4d:MAIN(0):interrupted swap finished %s\n", __LINE__, __func__);
        finish(es);
    } else {
        printf("[INFO]\t%4d:MAIN(0):interrupted swap rolled back %s\n", __LINE__, __func__);
        rollBack(es);
    }
    unlink(board_pathS(SWAP_JOURNAL).c_str());
    sync();
    return 1;
}
