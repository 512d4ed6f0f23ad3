// The network installation (1990) installs the bytes it verified: a file
// renamed over a download name at any step changes nothing, the download
// folder is locked while it runs, and presence is not shown meanwhile.
#include <sys/file.h>

#include <fcntl.h>

#include "usbkit.h"

using namespace std::chrono_literals;
using usbkit::Pair;

namespace {

struct NetBoard {
    peers::Rig rig;
    tt::Board &board = rig.board;
    NetBoard() {
        tt::writeFile(board.path("/etc/time-scale"), "0\n");
        peers::writeSettings(board, nullptr);
    }
    std::string input(const std::string &f = "") const { return board.path("/mnt/data/input") + (f.empty() ? "" : "/" + f); }
    static int sh(const std::string &line) { return system(line.c_str()); }
    // A bzip2 tar of the tree the shell line makes, signed when asked.
    void tarOf(const std::string &path, const std::string &make, bool sign) {
        std::string s = board.path("/tmp/tree");
        ASSERT_EQ(sh("rm -rf " + s + " && mkdir -p " + s + " && cd " + s + " && " + make + " && tar -cjf " + path + " ."), 0);
        if (sign) {
            ASSERT_EQ(sh(tt::sourceDir() + "/scripts/sign-firmware.sh " + path + " " + board.path("/etc/firmware-test.key")), 0);
        }
    }
    // Signed downloads in the folder, unsigned ones beside it to rename over them.
    void prepare() {
        sh("mkdir -p " + input() + " " + board.path("/mnt/data/evil"));
        tarOf(input("ktr01.tar.bz2"), "echo good > app", true);
        tarOf(input("rootfs.tar.bz2"), "mkdir etc && echo good > etc/issue", true);
        tarOf(board.path("/mnt/data/evil/ktr01.tar.bz2"), "echo evil > app && echo evil > evil", false);
        tarOf(board.path("/mnt/data/evil/rootfs.tar.bz2"), "mkdir etc && echo evil > etc/issue && echo evil > evil", false);
    }
    void swapIn() {
        for (const char *f : {"ktr01.tar.bz2", "rootfs.tar.bz2"})
            rename(board.path(std::string("/mnt/data/evil/") + f).c_str(), input(f).c_str());
    }
    bool rebooted() const { return !board.traceTimes("watchdog arm 1", 0).empty(); }
    // Waits for the installation's end: the restart, or the refusal (0, 1).
    bool waitEnd() {
        return tt::waitFor([&] {
            if (rebooted())
                return true;
            for (auto &m : rig.gui.of(MQ_MGUI_NET_FWUPGRADE))
                if (m.p1 == 0)
                    return true;
            return false;
        }, 30s);
    }
    // The step names the installation logged, in order.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        std::string o = rig.main.output();
        for (size_t at = 0; (at = o.find(":step ", at)) != std::string::npos; at++) {
            size_t num = at + 6, sp = o.find(' ', num), end = o.find(" usb_stepPoint", sp);
            out.push_back(o.substr(sp + 1, end - sp - 1));
        }
        return out;
    }
    // Nothing of the unsigned files anywhere the installation writes.
    void nothingUnsigned(const std::string &bundleBytes) {
        std::string fw = board.path("/fw/ktr01.tar.bz2");
        if (tt::fileExists(fw)) {
            EXPECT_EQ(tt::readFile(fw), bundleBytes);
        }
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/mmcblk3p2/evil")));
        EXPECT_FALSE(tt::fileExists(board.path("/tmp/evil")));
        std::string issue = board.path("/mnt/mmcblk3p2/etc/issue");
        if (tt::fileExists(issue)) {
            EXPECT_EQ(tt::readFile(issue), "good\n");
        }
    }
};

TEST(NetInstall, RenameOverTheDownloadsAtEveryStepInstallsNothingUnsigned) {
    std::vector<std::string> names;
    {
        NetBoard b;
        b.prepare();
        b.rig.start();
        ASSERT_TRUE(b.rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
        ASSERT_TRUE(b.waitEnd()) << b.rig.main.output();
        ASSERT_TRUE(b.rebooted());
        EXPECT_EQ(tt::readFile(b.board.path("/mnt/mmcblk3p2/etc/issue")), "good\n");
        names = b.steps();
    }
    ASSERT_GE(names.size(), 5u);
    for (size_t k = 1; k <= names.size(); k++) {
        SCOPED_TRACE("swap at step " + std::to_string(k) + " " + names[k - 1]);
        NetBoard b;
        b.prepare();
        std::string good = tt::readFile(b.input("ktr01.tar.bz2"));
        tt::writeFile(b.board.path("/etc/step-point"), "hold " + std::to_string(k) + "\n");
        b.rig.start();
        ASSERT_TRUE(b.rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
        std::string held = b.board.path("/tmp/step-held");
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(held); }, 20s)) << b.rig.main.output();
        b.swapIn();
        unlink(held.c_str());
        ASSERT_TRUE(b.waitEnd()) << b.rig.main.output();
        b.nothingUnsigned(good);
        // Swapped before the files are opened they are refused; after it, the signed ones are installed.
        EXPECT_EQ(b.rebooted(), k > 1);
    }
}

TEST(NetInstall, DownloadFolderInUseAnswersBusy) {
    NetBoard b;
    b.prepare();
    b.rig.start();
    // A download running holds the folder's lock shared.
    int fd = open(b.input(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    ASSERT_TRUE(b.rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
    peers::Msg m;
    ASSERT_TRUE(b.rig.gui.wait(MQ_MGUI_NET_FWUPGRADE, &m, 1, 10s)) << b.rig.main.output();
    EXPECT_EQ(Pair(m.p1, m.p2), Pair(0, 10));
    EXPECT_TRUE(tt::fileExists(b.input("ktr01.tar.bz2")));
    EXPECT_FALSE(tt::fileExists(b.board.path("/fw/ktr01.tar.bz2")));
    close(fd);
    ASSERT_TRUE(b.rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
    EXPECT_TRUE(tt::waitFor([&] { return b.rebooted(); }, 30s)) << b.rig.main.output();
}

TEST(NetInstall, PresenceNotShownWhileInstalling) {
    NetBoard b;
    b.prepare();
    b.rig.start();
    // Before: shown.
    ASSERT_TRUE(b.rig.io->send(MQ_MEVENT_PRESENCE, 1));
    ASSERT_TRUE(b.rig.gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_DETECT && m.p1 == 1; }));
    // Held at the root partition, after "installation running" (2990 p1 2).
    std::vector<std::string> want = {"network: open", "network: stage bundle", "network: stage rootfs",
                                     "network: verify", "network: bundle to /fw", "network: new root partition"};
    tt::writeFile(b.board.path("/etc/step-point"), "hold 6\n");
    ASSERT_TRUE(b.rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
    std::string held = b.board.path("/tmp/step-held");
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(held); }, 20s));
    EXPECT_EQ(b.steps(), want);
    ASSERT_TRUE(b.rig.gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_NET_FWUPGRADE && m.p1 == 2; }));
    size_t near = 0;
    for (auto &m : b.rig.gui.of(MQ_MGUI_DETECT))
        near += m.p1 == 1;
    ASSERT_TRUE(b.rig.io->send(MQ_MEVENT_PRESENCE, 1));
    ASSERT_TRUE(b.rig.io->send(MQ_MEVENT_PRESENCE, 0));
    ASSERT_TRUE(b.rig.gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_DETECT && m.p1 == 0; }));
    size_t nearAfter = 0;
    for (auto &m : b.rig.gui.of(MQ_MGUI_DETECT))
        nearAfter += m.p1 == 1;
    EXPECT_EQ(nearAfter, near);
    unlink(held.c_str());
    ASSERT_TRUE(b.waitEnd());
}

} // namespace
