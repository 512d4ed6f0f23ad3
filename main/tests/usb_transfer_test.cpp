// USB stick detection, exports and imports of a running term_main, driven
// through the GUI link with the stick plugged by the board verbs.
#include <sqlite3.h>

#include "usbkit.h"

using namespace std::chrono_literals;
using usbkit::Pair;

namespace {

struct UsbDetect : usbkit::Stick {};

TEST_F(UsbDetect, PartitionWinsDiskNextNoneGivesNineFailures) {
    struct Case {
        std::vector<std::string> devices;
        std::string mounted;   // "" when nothing may be mounted
    };
    const Case cases[] = {{{"sda", "sda1"}, "sda1"}, {{"sdb"}, "sdb"}, {{}, ""}};
    rig.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mounted);
        sh("rm -f " + board.path("/dev/sd*") + " " + board.path("/tmp/board-tools.log"));
        size_t before = rig.gui.count(MQ_MGUI_USB_INFO);
        for (auto &d : c.devices)
            tt::writeFile(board.path("/dev/" + d), "stick1\n");
        sh("mkdir -p " + stick());
        // Presence only: nothing mounted.
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_INFO, 1));
        ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_INFO, nullptr, before + 1));
        EXPECT_EQ(frames(MQ_MGUI_USB_INFO).back(), Pair(2, c.mounted.empty() ? 0 : 1));
        before++;
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_INFO, 0));
        std::vector<Pair> want = {{10, 0}};
        if (c.mounted.empty())
            want.insert(want.end(), 9, Pair(1, 0));
        else
            want.push_back({0, 1});
        ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_INFO, nullptr, before + want.size(), 15s)) << rig.main.output();
        // Nothing after the last attempt.
        rig.settle();
        auto got = frames(MQ_MGUI_USB_INFO);
        EXPECT_EQ(std::vector<Pair>(got.begin() + (long)before, got.end()), want);
        std::string mountLine = "mount -t vfat -o noatime " + board.path("/dev/" + c.mounted) + " " + board.path("/mnt/usb");
        auto tools = board.toolLog();
        EXPECT_EQ(std::count(tools.begin(), tools.end(), mountLine), c.mounted.empty() ? 0 : 1);
        if (!c.mounted.empty()) {
            EXPECT_TRUE(tt::fileExists(board.path("/mnt/usb/ktr01")));
        }
    }
}

// The host never hands a real device to the tools.
TEST_F(UsbDetect, DeviceNodeLeadingToAHostDeviceRefused) {
    startMounted();
    sh("rm -f " + board.path("/tmp/board-tools.log"));
    unplug();
    ASSERT_EQ(symlink("/dev/null", board.path("/dev/sda1").c_str()), 0);
    size_t before = rig.gui.count(MQ_MGUI_USB_INFO);
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_INFO, 0));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_INFO, nullptr, before + 10, 15s)) << rig.main.output();
    EXPECT_EQ(frames(MQ_MGUI_USB_INFO).back(), Pair(1, 0));
    for (auto &l : board.toolLog())
        EXPECT_NE(l.compare(0, 6, "mount "), 0) << l;
    EXPECT_TRUE(rig.main.waitOutput("refused on the host", 5s));
}

struct UsbExport : usbkit::Stick {
    void SetUp() override {
        usbkit::Stick::SetUp();
        peers::writeSettings(board, [](TmSetEnv &e) { e.volume = 47; });
        logfix::writeLog(board, {{"2026-03-03 08:00:00", "U1", 1, 1, 1, 2, "20260303/08/0000.jpg"},
                                 {"2026-03-04 09:30:00", "U2"},
                                 {"2026-03-05 10:00:00", "U3"}});
        sh("mkdir -p " + board.path("/mnt/data/thumb/20260303/08") + " && echo jpeg > " +
           board.path("/mnt/data/thumb/20260303/08/0000.jpg"));
        sh("mkdir -p " + board.path("/mnt/data/user/U1") + " && echo face > " + board.path("/mnt/data/user/U1/f.dat"));
        peers::writeUsers(board, {{"U1", "", 0x08}});
        peers::setClock(board, 2026, 3, 6, 7, 8, 9);
    }
    std::string exportDir(const std::string &type) {
        auto e = exports(type);
        return e.size() == 1 ? stick("/ktr01/" + e[0]) : "";
    }
};

TEST_F(UsbExport, LogsWithThumbnailsAndPacedProgress) {
    startMounted();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 1, 0));
    peers::Msg end;
    ASSERT_TRUE(waitEnd(MQ_MGUI_USB_SET_DATA, &end)) << rig.main.output();
    EXPECT_EQ(frames(MQ_MGUI_USB_SET_DATA), (std::vector<Pair>{{1, 10}, {1, 0}}));
    EXPECT_EQ(frames(MQ_MGUI_USB_PROGRESS), (std::vector<Pair>{{0, 0}}));
    std::vector<Pair> pct;
    for (auto &f : frames(MQ_MGUI_PERCENT))
        if (f.first == 1)
            pct.push_back(f);
    std::vector<Pair> want;
    for (int v = 10; v <= 100; v += 10)
        want.push_back({1, v});
    EXPECT_EQ(pct, want);
    // Named by the board clock (2026-03-06 07:08:09 and a few seconds).
    auto names = exports("log");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].compare(0, 11, "log260306_0"), 0) << names[0];
    std::string dir = exportDir("log");
    EXPECT_EQ(peers::rows(dir + "/DB_userlog.bin", "PRAGMA integrity_check;"), std::vector<std::string>{"ok"});
    EXPECT_EQ(peers::rows(dir + "/DB_userlog.bin", "SELECT UID FROM USER_LOG ORDER BY NO;"),
              (std::vector<std::string>{"U1", "U2", "U3"}));
    EXPECT_EQ(sh("tar -tzf " + dir + "/userThumb.bin | grep -qx './thumb/20260303/08/0000.jpg'"), 0);
    EXPECT_FALSE(hasCtrl("10 usb : set log"));
    // With p2 1 the export is written to the control log.
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 1, 1));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA, nullptr, 4, 30s));
    EXPECT_TRUE(hasCtrl("10 usb : set log"));
}

TEST_F(UsbExport, KindsMakeTheirFoldersAndFiles) {
    struct Case {
        int kind;
        const char *type;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {3, "env", {"db_setenv.dat"}},
        {4, "all", {"DB_ctrllog.bin", "DB_userT.bin", "DB_userlog.bin", "db_setenv.dat", "logData.bin", "userTemplate.bin", "userThumb.bin"}},
        {5, "ima", {}},
        {7, "key", {}},
        {2, "usr", {"DB_userT.bin", "userTemplate.bin"}},
    };
    tt::writeFile(board.path("/mnt/data/logData/20260306.log"), "a line\n");
    rig.start();
    // No stick: (k, 1) at once, nothing made.
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 3, 0));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA));
    EXPECT_EQ(frames(MQ_MGUI_USB_SET_DATA).back(), Pair(3, 1));
    plug();
    mount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        size_t n = rig.gui.count(MQ_MGUI_USB_SET_DATA);
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, (uint8_t)c.kind, 0));
        ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA, nullptr, n + 2, 30s)) << rig.main.output();
        auto f = frames(MQ_MGUI_USB_SET_DATA);
        EXPECT_EQ(f[n], Pair(c.kind, 10));
        EXPECT_EQ(f[n + 1], Pair(c.kind, 0));
        std::string dir = exportDir(c.type);
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(files(dir), c.files);
    }
    EXPECT_EQ(tt::readFile(exportDir("env") + "/db_setenv.dat"), tt::readFile(board.path("/mnt/data/db_setenv.dat")));
    EXPECT_EQ(sh("tar -tzf " + exportDir("usr") + "/userTemplate.bin | grep -qx './user/U1/f.dat'"), 0);
    EXPECT_EQ(peers::rows(exportDir("all") + "/DB_userT.bin", "SELECT UID FROM USER_T;"), std::vector<std::string>{"U1"});
    EXPECT_TRUE(hasCtrl("10 usb : set env"));
    EXPECT_TRUE(hasCtrl("10 usb : set all"));
    EXPECT_TRUE(hasCtrl("10 usb : set user"));
}

TEST_F(UsbExport, ProgramLogsPackedWithRisingShare) {
    for (int i = 0; i < 120; i++)
        tt::writeFile(board.path("/mnt/data/logData/old" + std::to_string(1000 + i) + ".log"), "line\n");
    startMounted();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 4, 0));
    ASSERT_TRUE(waitEnd(MQ_MGUI_USB_SET_DATA)) << rig.main.output();
    auto p = frames(MQ_MGUI_USB_PROGRESS);
    ASSERT_GE(p.size(), 5u);
    EXPECT_EQ(p.back(), Pair(2, 0));
    std::vector<int> shares;
    for (auto &f : p)
        if (f.first == 1)
            shares.push_back(f.second);
    // 0 first, then each new share in batches of 50 files, ending at 100.
    ASSERT_GE(shares.size(), 4u);
    EXPECT_EQ(shares.front(), 0);
    EXPECT_EQ(shares.back(), 100);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(std::adjacent_find(shares.begin(), shares.end()), shares.end());
    std::string dir = exportDir("all");
    EXPECT_EQ(sh("test $(tar -tf " + dir + "/logData.bin | grep -c '^./logData/old1.*\\.log$') -eq 120"), 0);
}

TEST_F(UsbExport, DateRangeHoldsOnlyItsRows) {
    startMounted();
    // Five bytes: refused, nothing made.
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 9, 1, {26, 3, 3, 26, 3}));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA));
    EXPECT_EQ(frames(MQ_MGUI_USB_SET_DATA).back(), Pair(1, 2));
    EXPECT_TRUE(exports("log").empty());
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 9, 1, {26, 3, 3, 26, 3, 4}));
    peers::Msg end;
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USB_SET_DATA, &end, 3, 30s)) << rig.main.output();
    EXPECT_EQ(Pair(end.p1, end.p2), Pair(1, 0));
    std::string dir = exportDir("log");
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(peers::rows(dir + "/DB_userlog.bin", "SELECT UID FROM USER_LOG ORDER BY REGTIME;"),
              (std::vector<std::string>{"U1", "U2"}));
    EXPECT_EQ(sh("tar -tzf " + dir + "/userThumb.bin | grep -q '0000.jpg'"), 0);
    EXPECT_TRUE(hasCtrl("10 usb : set log date"));
}

TEST_F(UsbExport, PulledStickRemovesTheHalfFolder) {
    scale("0.2");
    startMounted();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_SET_DATA, 1, 1));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_PERCENT, nullptr, 1, 20s)) << rig.main.output();
    unplug();
    peers::Msg end;
    ASSERT_TRUE(waitEnd(MQ_MGUI_USB_SET_DATA, &end)) << rig.main.output();
    EXPECT_EQ(Pair(end.p1, end.p2), Pair(1, 7));
    EXPECT_TRUE(exports("log").empty());
    EXPECT_TRUE(hasCtrl("10 usb : set log fail"));
}

} // namespace
