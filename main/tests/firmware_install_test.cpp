// Firmware installation of a running term_main from a stick (1964) and from
// the downloads (1990): only signed files are installed, each on its place.
#include <string.h>
#include <sys/statvfs.h>

#include <atomic>
#include <thread>

#include "fulldisk.h"
#include "usbkit.h"

using namespace std::chrono_literals;
using usbkit::Pair;

namespace {

struct Firmware : usbkit::Stick {
    void SetUp() override {
        usbkit::Stick::SetUp();
        peers::writeSettings(board, nullptr);
        sh("mkdir -p " + stick("/ktr01/fw") + " " + board.path("/mnt/data/thumb/x"));
        tt::writeFile(board.path("/mnt/data/thumb/x/keep.jpg"), "jpeg");
    }
    std::string fw(const std::string &f = "") const { return stick("/ktr01/fw") + (f.empty() ? "" : "/" + f); }
    std::vector<uint8_t> fwPath() const { return bytes("/mnt/usb/ktr01/fw"); }
    std::string key() const { return board.path("/etc/firmware-test.key"); }
    void sign(const std::string &file, const std::string &withKey = "") {
        ASSERT_EQ(sh(tt::sourceDir() + "/scripts/sign-firmware.sh " + file + " " + (withKey.empty() ? key() : withKey)), 0);
    }
    void signedFile(const std::string &path, const std::string &bytes) {
        tt::writeFile(path, bytes);
        sign(path);
    }
    // A signed bzip2 tar of the tree the shell line makes in a scratch folder.
    void signedTar(const std::string &path, const std::string &make) {
        std::string s = board.path("/tmp/tree");
        ASSERT_EQ(sh("rm -rf " + s + " && mkdir -p " + s + " && cd " + s + " && " + make + " && tar -cjf " + path + " ."), 0);
        sign(path);
    }
    // What the openssl tool says of the signature beside file.
    bool cliVerifies(const std::string &file) const {
        return sh("openssl pkeyutl -verify -rawin -pubin -inkey " + board.path("/ktr1/firmware.pub") + " -in " + file +
                  " -sigfile " + file + ".sig >/dev/null 2>&1") == 0;
    }
    std::string boot(size_t off, size_t n) const { return tt::readFile(board.path("/dev/mmcblk3boot0")).substr(off, n); }
    std::vector<Pair> fwFrames() const { return frames(MQ_MGUI_USB_FWUPGRADE); }
    bool waitFrame(int cmd, Pair f, std::chrono::milliseconds t = 30s) const {
        return rig.gui.waitIf([&](const peers::Msg &m) { return m.cmd == cmd && m.p1 == f.first && m.p2 == f.second; }, t);
    }
    size_t toolLines(const std::string &tool) const {
        size_t n = 0;
        for (auto &l : board.toolLog())
            n += l.compare(0, tool.size() + 1, tool + " ") == 0;
        return n;
    }
    void startAndMount() {
        startMounted();
        sh("rm -f " + board.path("/tmp/board-tools.log"));
    }
};

TEST_F(Firmware, BootLoaderWrittenThenRestart) {
    scale("0.1");
    // The image partition starts as 0xFF so the cleared range shows.
    tt::writeFile(board.path("/dev/mmcblk3boot0"), std::string(4 << 20, '\xff'));
    signedFile(fw("u-boot.imx"), std::string(2000, 'B'));
    EXPECT_TRUE(cliVerifies(fw("u-boot.imx")));
    startAndMount();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, fwPath()));
    ASSERT_TRUE(waitFrame(MQ_MGUI_USB_FWUPGRADE, {0, 100})) << rig.main.output();
    double done = tt::nowMono();
    EXPECT_EQ(fwFrames(), (std::vector<Pair>{{10, 0}, {10, 10}, {10, 20}, {10, 30}, {10, 40}, {10, 50}, {10, 60},
                                             {10, 70}, {10, 80}, {10, 90}, {0, 100}}));
    EXPECT_EQ(boot(1024, 2000), std::string(2000, 'B'));
    EXPECT_EQ(boot(768 * 1024, 8192), std::string(8192, '\0'));
    EXPECT_EQ(boot(0, 1024), std::string(1024, '\xff'));
    EXPECT_EQ(tt::readFile(board.path("/dev/mmcblk3boot0")).size(), 4u << 20);
    EXPECT_EQ(tt::readFile(board.path("/sys/block/mmcblk3boot0/force_ro")), "1\n");
    auto tools = board.toolLog();
    EXPECT_NE(std::find(tools.begin(), tools.end(), "mmc bootpart enable 1 1 " + board.path("/dev/mmcblk3boot0")), tools.end());
    EXPECT_EQ(toolLines("check_upgrade"), 1u);
    EXPECT_EQ(toolLines("mkfs.ext4"), 0u);
    ASSERT_TRUE(rig.io->waitIf([](const peers::Msg &m) { return m.cmd == MQ_MEVENT_DEVICE_CONTROL && m.p1 == 0 && m.p2 == 1; }));
    ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 10s));
    // Five seconds scaled by 0.1 after the last frame.
    EXPECT_GE(board.traceTimes("watchdog arm 1", 0).front() - done, 0.4);
    auto s = rig.io->sounds();
    EXPECT_NE(std::find(s.begin(), s.end(), 206u), s.end());
    EXPECT_TRUE(hasCtrl("3 f/w upgrade done. reboot"));
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/x/keep.jpg")), "jpeg");
}

TEST_F(Firmware, KernelTreeRootfsAndBundleEachInTheirPlace) {
    signedFile(fw("zImage"), "kernel");
    signedFile(fw("ktr.dtb"), "tree");
    signedTar(fw("rootfs.tar.bz2"), "mkdir -p etc bin && echo r > etc/issue && ln -s ../etc/issue bin/issue");
    signedTar(fw("ktr01.tar.bz2"), "mkdir -p app && echo b > app/run");
    tt::writeFile(board.path("/mnt/mmcblk3p2/stale"), "old root");
    startAndMount();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, fwPath()));
    ASSERT_TRUE(waitFrame(MQ_MGUI_USB_FWUPGRADE, {0, 100})) << rig.main.output();
    auto f = fwFrames();
    EXPECT_NE(std::find(f.begin(), f.end(), Pair(10, 25)), f.end());
    EXPECT_EQ(tt::readFile(board.path("/mnt/mmcblk3p1/zImage")), "kernel");
    EXPECT_EQ(tt::readFile(board.path("/mnt/mmcblk3p1/imx6q-ktr.dtb")), "tree");
    EXPECT_EQ(toolLines("mkfs.ext4"), 1u);
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/mmcblk3p2/stale")));
    EXPECT_EQ(tt::readFile(board.path("/mnt/mmcblk3p2/etc/issue")), "r\n");
    struct stat st;
    ASSERT_EQ(lstat(board.path("/mnt/mmcblk3p2/bin/issue").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(tt::readFile(board.path("/fw/ktr01.tar.bz2")), tt::readFile(fw("ktr01.tar.bz2")));
    EXPECT_EQ(tt::readFile(board.path("/tmp/app/run")), "b\n");
    // A new root file system starts with an empty data partition.
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/thumb")));
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/db_setenv.dat")));
    EXPECT_EQ(toolLines("check_upgrade"), 0u);
}

TEST_F(Firmware, FailedCheckOrPulledStickRestartsWithFailure) {
    struct Case {
        const char *name;
        bool failSwitch;
        std::vector<Pair> tail;
    };
    const Case cases[] = {
        {"check fails", true, {{10, 90}, {1, 100}, {0, 0}}},
        {"stick pulled after the boot loader", false, {{1, 100}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peers::Rig r2;
        tt::Board &b = r2.board;
        tt::writeFile(b.path("/etc/time-scale"), "0.3\n");
        peers::writeSettings(b, nullptr);
        sh("mkdir -p " + b.path("/sticks/stick1/ktr01/fw"));
        std::string boot = b.path("/sticks/stick1/ktr01/fw/u-boot.imx");
        tt::writeFile(boot, "BOOT");
        ASSERT_EQ(sh(tt::sourceDir() + "/scripts/sign-firmware.sh " + boot + " " + b.path("/etc/firmware-test.key")), 0);
        if (c.failSwitch)
            tt::writeFile(b.path("/etc/fail-upgrade"), "");
        r2.start();
        ASSERT_EQ(b.act({"usb-plug"}), 0);
        ASSERT_TRUE(r2.gui.send(MQ_GUI_USB_INFO, 0));
        ASSERT_TRUE(r2.gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_USB_INFO && m.p1 == 0; }, 10s));
        ASSERT_TRUE(r2.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, bytes("/mnt/usb/ktr01/fw")));
        if (!c.failSwitch) {
            ASSERT_TRUE(tt::waitFor([&] {
                for (auto &l : b.toolLog())
                    if (l.compare(0, 4, "mmc ") == 0)
                        return true;
                return false;
            }, 20s));
            ASSERT_EQ(b.act({"usb-unplug"}), 0);
        }
        ASSERT_TRUE(r2.gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_USB_FWUPGRADE && m.p1 == 0 && m.p2 == 0 && m.data.empty(); }, 30s));
        std::vector<Pair> got;
        for (auto &m : r2.gui.of(MQ_MGUI_USB_FWUPGRADE))
            got.push_back({m.p1, m.p2});
        ASSERT_GE(got.size(), c.tail.size());
        EXPECT_EQ(std::vector<Pair>(got.end() - (long)c.tail.size(), got.end()), c.tail);
        ASSERT_TRUE(tt::waitFor([&] { return !b.traceTimes("watchdog arm 1", 0).empty(); }, 10s));
        auto s = r2.io->sounds();
        auto at203 = std::find(s.begin(), s.end(), 203u);
        ASSERT_NE(at203, s.end());
        EXPECT_NE(std::find(at203, s.end(), 206u), s.end());
        EXPECT_EQ(peers::rows(logfix::ctrlLog(b), "SELECT count(*) FROM T_CTRL_LOG WHERE ETC='f/w upgrade fail. reboot';"),
                  std::vector<std::string>{"1"});
    }
}

TEST_F(Firmware, UnsignedOrWronglySignedRefusedBeforeAnyWrite) {
    struct Case {
        const char *name;
        std::function<void(Firmware &)> make;
    };
    const Case cases[] = {
        {"no signature", [](Firmware &t) { tt::writeFile(t.fw("u-boot.imx"), "BOOT"); }},
        {"another file's signature", [](Firmware &t) {
             t.signedFile(t.fw("other"), "OTHER");
             tt::writeFile(t.fw("u-boot.imx"), "BOOT");
             rename(t.fw("other.sig").c_str(), t.fw("u-boot.imx.sig").c_str());
         }},
        {"truncated signature", [](Firmware &t) {
             t.signedFile(t.fw("u-boot.imx"), "BOOT");
             tt::writeFile(t.fw("u-boot.imx.sig"), tt::readFile(t.fw("u-boot.imx.sig")).substr(0, 63));
         }},
        {"other key", [](Firmware &t) {
             std::string k = t.board.path("/tmp/other.key");
             ASSERT_EQ(t.sh("openssl genpkey -algorithm ed25519 -out " + k + " 2>/dev/null"), 0);
             tt::writeFile(t.fw("u-boot.imx"), "BOOT");
             t.sign(t.fw("u-boot.imx"), k);
         }},
        {"file changed", [](Firmware &t) {
             t.signedFile(t.fw("u-boot.imx"), "BOOT");
             tt::writeFile(t.fw("u-boot.imx"), "BOOX");
         }},
        {"good kernel, unsigned boot loader", [](Firmware &t) {
             t.signedFile(t.fw("zImage"), "kernel");
             tt::writeFile(t.fw("u-boot.imx"), "BOOT");
         }},
        {"no public key", [](Firmware &t) {
             t.signedFile(t.fw("u-boot.imx"), "BOOT");
             unlink(t.board.path("/ktr1/firmware.pub").c_str());
         }},
    };
    startAndMount();
    std::string bootBefore = tt::readFile(board.path("/dev/mmcblk3boot0"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -f " + fw("*"));
        c.make(*this);
        EXPECT_FALSE(cliVerifies(fw("u-boot.imx")));
        size_t n = rig.gui.count(MQ_MGUI_USB_FWUPGRADE);
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, fwPath()));
        ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_FWUPGRADE, nullptr, n + 1, 10s));
        rig.settle();
        auto f = fwFrames();
        EXPECT_EQ(std::vector<Pair>(f.begin() + (long)n, f.end()), (std::vector<Pair>{{1, 0}}));
        EXPECT_TRUE(board.toolLog().empty());
        EXPECT_EQ(tt::readFile(board.path("/dev/mmcblk3boot0")), bootBefore);
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/mmcblk3p1/zImage")));
    }
    EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
}

struct NetFirmware : Firmware {
    std::string input(const std::string &f = "") const { return board.path("/mnt/data/input") + (f.empty() ? "" : "/" + f); }
    peers::Msg ask(uint8_t p1, bool expectAnswer = true) {
        size_t n = rig.gui.count(MQ_MGUI_NET_FWUPGRADE);
        EXPECT_TRUE(rig.gui.send(MQ_GUI_NET_FWUPGRADE, p1));
        peers::Msg m{0, 0, 0, {}};
        if (expectAnswer) {
            EXPECT_TRUE(rig.gui.wait(MQ_MGUI_NET_FWUPGRADE, &m, n + 1, 20s)) << rig.main.output();
        }
        return m;
    }
};

TEST_F(NetFirmware, StateQueriesAndNothingToInstall) {
    rig.start();
    struct Case {
        uint8_t p1;
        Pair answer;
    };
    for (const Case &c : {Case{0, {0, 1}}, Case{1, {1, 1}}, Case{3, {3, 1}}}) {
        peers::Msg m = ask(c.p1);
        EXPECT_EQ(Pair(m.p1, m.p2), c.answer) << (int)c.p1;
    }
    // 2 is only logged: an answer would hold the screen on the upgrade window.
    ask(2, false);
    rig.settle();
    EXPECT_EQ(rig.gui.count(MQ_MGUI_NET_FWUPGRADE), 3u);
    EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
}

TEST_F(NetFirmware, SignedBundleInstalledThenRestart) {
    scale("0.1");
    signedTar(input("ktr01.tar.bz2"), "echo b > run");
    std::string bundle = tt::readFile(input("ktr01.tar.bz2"));
    rig.start();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
    ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 20s)) << rig.main.output();
    EXPECT_EQ(tt::readFile(board.path("/fw/ktr01.tar.bz2")), bundle);
    EXPECT_TRUE(files(input()).empty());
    EXPECT_EQ(rig.gui.count(MQ_MGUI_NET_FWUPGRADE), 0u);
    EXPECT_TRUE(hasCtrl("3 set F/W upgrade"));
    EXPECT_TRUE(hasCtrl("3 f/w remote upgrade done. reboot"));
    auto s = rig.io->sounds();
    EXPECT_NE(std::find(s.begin(), s.end(), 206u), s.end());
}

TEST_F(NetFirmware, SignedRootfsReportsRunningFirst) {
    signedTar(input("rootfs.tar.bz2"), "mkdir etc && echo r > etc/issue");
    rig.start();
    peers::Msg m = ask(0);
    EXPECT_EQ(Pair(m.p1, m.p2), Pair(2, 0));
    ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 20s));
    EXPECT_EQ(tt::readFile(board.path("/mnt/mmcblk3p2/etc/issue")), "r\n");
    EXPECT_EQ(toolLines("mkfs.ext4"), 1u);
    EXPECT_TRUE(files(input()).empty());
}

TEST_F(NetFirmware, FailedRootPartitionIsNotReportedDone) {
    signedTar(input("rootfs.tar.bz2"), "mkdir etc && echo r > etc/issue");
    // Without its device the partition cannot be mounted.
    unlink(board.path("/dev/mmcblk3p2").c_str());
    rig.start();
    peers::Msg m = ask(0);
    EXPECT_EQ(Pair(m.p1, m.p2), Pair(2, 0));
    ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 20s));
    EXPECT_TRUE(hasCtrl("3 f/w upgrade fail. reboot"));
    EXPECT_FALSE(hasCtrl("3 f/w remote upgrade done. reboot"));
}

TEST_F(NetFirmware, AnyRefusedFileInstallsNothing) {
    struct Case {
        const char *name;
        std::function<void(NetFirmware &)> make;
        std::vector<std::string> left;   // what stays in the input folder
    };
    const Case cases[] = {
        {"unsigned bundle", [](NetFirmware &t) { tt::writeFile(t.input("ktr01.tar.bz2"), "x"); }, {}},
        {"good bundle, bad rootfs", [](NetFirmware &t) {
             t.signedTar(t.input("ktr01.tar.bz2"), "echo b > run");
             t.signedTar(t.input("rootfs.tar.bz2"), "echo r > issue");
             tt::writeFile(t.input("rootfs.tar.bz2"), "changed");
         }, {"ktr01.tar.bz2", "ktr01.tar.bz2.sig"}},
        {"signed rootfs with a device node", [](NetFirmware &t) {
             t.signedTar(t.input("rootfs.tar.bz2"), "mkfifo pipe");
         }, {}},
    };
    rig.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + input("*"));
        c.make(*this);
        peers::Msg m = ask(0);
        EXPECT_EQ(Pair(m.p1, m.p2), Pair(0, 1));
        EXPECT_EQ(files(input()), c.left);
        EXPECT_FALSE(tt::fileExists(board.path("/fw/ktr01.tar.bz2")));
        EXPECT_EQ(toolLines("mkfs.ext4"), 0u);
    }
    EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
}

// The installation runs beside the link: held at its first step, a second
// request of either road is answered busy at once, the screen's other frames
// are answered, and the first installation then completes.
TEST_F(NetFirmware, ASecondRequestDuringAnInstallationIsBusyAndTheLinkServes) {
    signedTar(input("ktr01.tar.bz2"), "echo b > run");
    std::string bundle = tt::readFile(input("ktr01.tar.bz2"));
    tt::writeFile(board.path("/etc/step-point"), "hold 1\n");
    rig.start();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_NET_FWUPGRADE, 0));
    std::string held = board.path("/tmp/step-held");
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(held); }, 20s)) << rig.main.output();

    double t0 = tt::nowMono();
    peers::Msg m = ask(0);
    EXPECT_EQ(Pair(m.p1, m.p2), Pair(0, 10));
    size_t n = rig.gui.count(MQ_MGUI_USB_FWUPGRADE);
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, fwPath()));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_FWUPGRADE, &m, n + 1, 10s));
    EXPECT_EQ(Pair(m.p1, m.p2), Pair(1, 0));
    n = rig.gui.count(MQ_MGUI_USER_REQ_INFO);
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USER_REQ_INFO));
    EXPECT_TRUE(rig.gui.wait(MQ_MGUI_USER_REQ_INFO, nullptr, n + 1, 10s));
    EXPECT_LT(tt::nowMono() - t0, 15.0);
    EXPECT_TRUE(tt::fileExists(held)) << "answered while the installation is held";

    unlink(held.c_str());
    ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 30s)) << rig.main.output();
    EXPECT_EQ(tt::readFile(board.path("/fw/ktr01.tar.bz2")), bundle);
    EXPECT_TRUE(hasCtrl("3 f/w remote upgrade done. reboot"));
    // The one busy answer is all 2990 said.
    EXPECT_EQ(rig.gui.count(MQ_MGUI_NET_FWUPGRADE), 1u);
}

// A bundle larger than the data partition can take above its reserve is
// refused before anything is staged, from the stick and from the download
// folder: the partition never holds more than it did before the request.
struct SmallPartition : NetFirmware {
    fulldisk::DataPartition data;
    std::atomic<bool> watching{false};
    std::atomic<unsigned long long> peak{0};
    std::thread watcher;

    void TearDown() override { stopWatching(); }
    // A 16 MB partition with the folders and settings a board starts with.
    std::string mountSmall() {
        std::string why = data.mount(board.path("/mnt/data"), 16u << 20);
        if (!why.empty())
            return why;
        for (const char *d : {"logData", "db_user1", "db_user2", "db_backup", "db_log1", "db_log2", "user", "thumb",
                              "Images", "input", "temp"})
            mkdir(board.path(std::string("/mnt/data/") + d).c_str(), 0755);
        peers::writeSettings(board, nullptr);
        return "";
    }
    unsigned long long used() const {
        struct statvfs v;
        if (statvfs(board.path("/mnt/data").c_str(), &v) != 0)
            return 0;
        return (unsigned long long)(v.f_blocks - v.f_bfree) * v.f_frsize;
    }
    void startWatching() {
        peak = used();
        watching = true;
        watcher = std::thread([this] {
            while (watching) {
                unsigned long long u = used();
                if (u > peak)
                    peak = u;
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    void stopWatching() {
        watching = false;
        if (watcher.joinable())
            watcher.join();
    }
    // A file of `size` bytes: dense bytes up to `dense`, a hole after.
    void bigFile(const std::string &path, size_t size, size_t dense) {
        tt::writeFile(path, std::string(dense, 'z'));
        ASSERT_EQ(truncate(path.c_str(), (off_t)size), 0);
        tt::writeFile(path + ".sig", std::string(64, 's'));
    }
};

TEST_F(SmallPartition, ABundleThatDoesNotFitIsRefusedWithNothingCopied) {
    std::string why = mountSmall();
    if (!why.empty())
        GTEST_SKIP() << why;
    startAndMount();
    struct Case {
        const char *name;
        bool stick;
        size_t size, dense;
    } cases[] = {
        {"stick, 40 MB", true, 40u << 20, 1u << 20},
        {"downloads, 40 MB", false, 40u << 20, 1u << 20},
        {"downloads, 6 MB that fit the partition once", false, 6u << 20, 6u << 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + fw("*") + " " + input("*"));
        std::string file = c.stick ? fw("ktr01.tar.bz2") : input("ktr01.tar.bz2");
        ASSERT_NO_FATAL_FAILURE(bigFile(file, c.size, c.dense));
        unsigned long long before = used();
        startWatching();
        peers::Msg m{0, 0, 0, {}};
        if (c.stick) {
            size_t n = rig.gui.count(MQ_MGUI_USB_FWUPGRADE);
            ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_FWUPGRADE, 0, 0, fwPath()));
            ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_FWUPGRADE, &m, n + 1, 20s)) << rig.main.output();
            EXPECT_EQ(Pair(m.p1, m.p2), Pair(1, 0));
        } else {
            m = ask(0);
            EXPECT_EQ(Pair(m.p1, m.p2), Pair(0, 1));
            // Refused downloads go.
            EXPECT_TRUE(files(input()).empty());
        }
        rig.settle();
        stopWatching();
        // The control log's rows are all it may take; a staged copy is megabytes.
        EXPECT_LE(peak.load(), before + (256u << 10)) << "the staging copied into the partition";
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/.fwstage/ktr01.tar.bz2")));
        EXPECT_FALSE(tt::fileExists(board.path("/fw/ktr01.tar.bz2")));
        EXPECT_NE(rig.main.output().find("does not fit the data partition"), std::string::npos);
    }
    EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
}

} // namespace
