// A term_main with a stick: plugging, mounting, the frames of a transfer and
// the board state an import must leave alone.
#pragma once
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "logfixture.h"

namespace usbkit {

using namespace std::chrono_literals;
using Pair = std::pair<int, int>;

struct Stick : ::testing::Test {
    peers::Rig rig;
    tt::Board &board = rig.board;

    // The fixed waits scaled (0: none), before term_main starts.
    void scale(const char *factor) { tt::writeFile(board.path("/etc/time-scale"), std::string(factor) + "\n"); }
    void SetUp() override { scale("0"); }
    std::string stick(const std::string &p = "") const { return board.path("/sticks/stick1") + p; }
    void plug() { ASSERT_EQ(board.act({"usb-plug"}), 0); }
    void unplug() { ASSERT_EQ(board.act({"usb-unplug"}), 0); }
    // term_main started, the stick plugged and mounted.
    void startMounted() {
        rig.start();
        plug();
        mount();
    }
    // 1960 p1 0 until the stick is mounted.
    void mount() {
        size_t n = rig.gui.count(MQ_MGUI_USB_INFO);
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_INFO, 0));
        ASSERT_TRUE(rig.gui.waitIf([&](const peers::Msg &m) { return m.cmd == MQ_MGUI_USB_INFO && m.p1 == 0; }, 10s))
            << rig.main.output();
        ASSERT_GT(rig.gui.count(MQ_MGUI_USB_INFO), n);
    }
    std::vector<Pair> frames(int cmd) const {
        std::vector<Pair> out;
        for (auto &m : rig.gui.of(cmd))
            out.push_back({m.p1, m.p2});
        return out;
    }
    // Waits for the final answer of a transfer (p2 other than 10).
    bool waitEnd(int cmd, peers::Msg *out = nullptr, std::chrono::milliseconds t = 30s) const {
        bool ok = tt::waitFor([&] {
            for (auto &m : rig.gui.of(cmd))
                if (m.p2 != 10)
                    return true;
            return false;
        }, t);
        if (ok && out)
            for (auto &m : rig.gui.of(cmd))
                if (m.p2 != 10) {
                    *out = m;
                    break;
                }
        return ok;
    }
    std::vector<std::string> ctrlTexts() const {
        return peers::rows(logfix::ctrlLog(board), "SELECT ACTION || ' ' || ETC FROM T_CTRL_LOG ORDER BY NO;");
    }
    bool hasCtrl(const std::string &t) const {
        auto v = ctrlTexts();
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    // The export folders on the stick whose names start with prefix.
    std::vector<std::string> exports(const std::string &prefix) const {
        std::vector<std::string> out;
        if (DIR *d = opendir(stick("/ktr01").c_str())) {
            while (struct dirent *e = readdir(d))
                if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0)
                    out.push_back(e->d_name);
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> files(const std::string &dir) const {
        std::vector<std::string> out;
        if (DIR *d = opendir(dir.c_str())) {
            while (struct dirent *e = readdir(d))
                if (e->d_name[0] != '.')
                    out.push_back(e->d_name);
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<uint8_t> bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }
    // A shell line of the test's own (fixtures only), inside the sandbox.
    static int sh(const std::string &line) { return system(line.c_str()); }
};

// Every file below a folder with its bytes, for "nothing changed" checks.
inline std::vector<std::pair<std::string, std::string>> tree(const std::string &dir) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> todo = {""};
    while (!todo.empty()) {
        std::string rel = todo.back();
        todo.pop_back();
        DIR *d = opendir((dir + rel).c_str());
        if (!d)
            continue;
        while (struct dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            std::string p = rel + "/" + n;
            struct stat st;
            if (lstat((dir + p).c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                todo.push_back(p);
            else
                out.push_back({p, tt::readFile(dir + p)});
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace usbkit
