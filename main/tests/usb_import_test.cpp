// USB imports of a running term_main: settings, users and logs come in only
// when verified; hostile paths and archives change nothing.
#include <sqlite3.h>

#include "usbkit.h"

using namespace std::chrono_literals;
using usbkit::Pair;

namespace {

struct UsbImport : usbkit::Stick {
    void SetUp() override {
        usbkit::Stick::SetUp();
        peers::writeSettings(board, [](TmSetEnv &e) { e.volume = 47; });
        logfix::writeLog(board, {{"2026-03-03 08:00:00", "OLD1"}});
        peers::writeUsers(board, {{"OLD1", "", 0x08}, {"OLD2", "", 0x08}});
        sh("mkdir -p " + board.path("/mnt/data/user/OLD1") + " " + board.path("/mnt/data/thumb/20260303/08") +
           " && echo face > " + board.path("/mnt/data/user/OLD1/f.dat") + " && echo jpeg > " +
           board.path("/mnt/data/thumb/20260303/08/0000.jpg"));
        sh("mkdir -p " + stick("/ktr01/in"));
    }
    std::string in(const std::string &f = "") const { return stick("/ktr01/in") + (f.empty() ? "" : "/" + f); }
    std::vector<uint8_t> inPath() const { return bytes("/mnt/usb/ktr01/in"); }
    // The data an import must leave alone until it has verified everything.
    std::vector<std::pair<std::string, std::string>> kept() const {
        std::vector<std::pair<std::string, std::string>> all;
        for (const char *d : {"/mnt/data/db_user1", "/mnt/data/db_user2", "/mnt/data/user", "/mnt/data/thumb",
                              "/mnt/data/db_log2"}) {
            auto t = usbkit::tree(board.path(d));
            for (auto &e : t)
                all.push_back({d + e.first, e.second});
        }
        all.push_back({"log", tt::readFile(logfix::logMain(board))});
        all.push_back({"env", tt::readFile(board.path("/mnt/data/db_setenv.dat"))});
        return all;
    }
    // Sends 1962 and waits for its end; the final result.
    int importAs(int kind, const std::vector<uint8_t> &path) {
        size_t n = rig.gui.count(MQ_MGUI_USB_GET_DATA);
        EXPECT_TRUE(rig.gui.send(MQ_GUI_USB_GET_DATA, (uint8_t)kind, 0, path));
        bool ok = tt::waitFor([&] {
            auto f = frames(MQ_MGUI_USB_GET_DATA);
            return f.size() > n && f.back().second != 10;
        }, 30s);
        EXPECT_TRUE(ok) << rig.main.output();
        auto f = frames(MQ_MGUI_USB_GET_DATA);
        EXPECT_EQ(f.back().first, kind);
        return ok ? f.back().second : -1;
    }
    void settingsFile(const std::string &path, uint8_t volume, bool breakCrc = false) {
        TmSetEnv e;
        memset(&e, 0, sizeof e);
        envdef_fill(&e, 0x0001);
        e.configured = 1;
        e.volume = volume;
        uint8_t file[SETENV_FILE_SIZE];
        envdef_buildFile(&e, file);
        if (breakCrc)
            file[SETENV_HEADER_SIZE + 87] ^= 1;
        tt::writeFile(path, std::string((const char *)file, sizeof file));
    }
    // Runs a board fixture that writes the given board files, keeping what
    // they held; the fixture's output of the first file goes to `to`.
    void fixtureFile(const std::vector<std::string> &boardFiles, const std::function<void()> &write,
                     const std::string &to) {
        for (auto &f : boardFiles)
            rename(board.path(f).c_str(), board.path(f + ".keep").c_str());
        write();
        rename(board.path(boardFiles[0]).c_str(), to.c_str());
        for (auto &f : boardFiles) {
            unlink(board.path(f).c_str());
            rename(board.path(f + ".keep").c_str(), board.path(f).c_str());
        }
    }
    // A user database of n users.
    void usersFile(const std::string &path, int n) {
        std::vector<peers::UserRow> users;
        for (int i = 0; i < n; i++)
            users.push_back({"N" + std::to_string(i), "", 0x08});
        fixtureFile({"/mnt/data/db_user1/DB_userT.bin"}, [&] { peers::writeUsers(board, users); }, path);
    }
    void logFile(const std::string &path, const std::vector<logfix::Row> &rows) {
        fixtureFile({"/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"},
                    [&] { logfix::writeLog(board, rows); }, path);
    }
};

TEST_F(UsbImport, SettingsReplacedAppliedAndSent) {
    settingsFile(in("db_setenv.dat"), 33);
    startMounted();
    EXPECT_EQ(importAs(3, inPath()), 0);
    auto f = frames(MQ_MGUI_USB_GET_DATA);
    EXPECT_EQ(f.front(), Pair(3, 10));
    peers::Msg env;
    ASSERT_TRUE(rig.gui.waitIf([&](const peers::Msg &m) { return m.cmd == MQ_MGUI_MENU_ENV && m.data.size() > 133 && m.data[133] == 33; }));
    EXPECT_EQ(logfix::settingsRecord(board).at(87), 33);
    EXPECT_TRUE(rig.io->wait(MQ_MEVENT_EVENT_CONFIG));
    EXPECT_TRUE(hasCtrl("4 usb : get env"));
}

TEST_F(UsbImport, RefusedSettingsChangeNothing) {
    struct Case {
        const char *name;
        std::function<void(UsbImport &)> make;
        int result;
    };
    const Case cases[] = {
        {"bad CRC", [](UsbImport &t) { t.settingsFile(t.in("db_setenv.dat"), 33, true); }, 5},
        {"short file", [](UsbImport &t) { tt::writeFile(t.in("db_setenv.dat"), "KTR1"); }, 5},
        {"missing", [](UsbImport &t) { unlink(t.in("db_setenv.dat").c_str()); }, 6},
    };
    startMounted();
    auto before = kept();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        EXPECT_EQ(importAs(3, inPath()), c.result);
        EXPECT_EQ(kept(), before);
    }
}

TEST_F(UsbImport, UsersReplacedWithDatedBackups) {
    usersFile(in("DB_userT.bin"), 3);
    sh("mkdir -p " + board.path("/tmp/faces/user/N0") + " && echo newface > " + board.path("/tmp/faces/user/N0/f.dat") +
       " && tar -czf " + in("userTemplate.bin") + " -C " + board.path("/tmp/faces") + " ./user");
    for (int i = 1; i <= 6; i++)
        tt::writeFile(board.path("/mnt/data/db_backup/db_user26010" + std::to_string(i) + "_000000.bin"), "old");
    startMounted();
    EXPECT_EQ(importAs(2, inPath()), 0);
    EXPECT_EQ(peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), "SELECT UID FROM USER_T ORDER BY NO;"),
              (std::vector<std::string>{"N0", "N1", "N2"}));
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/user/N0/f.dat")), "newface\n");
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/user/OLD1")));
    auto backups = files(board.path("/mnt/data/db_backup"));
    ASSERT_EQ(backups.size(), 5u);
    EXPECT_EQ(backups[0], "db_user260103_000000.bin");
    // The replaced database is among them.
    bool found = false;
    for (auto &b : backups)
        found = found || peers::rows(board.path("/mnt/data/db_backup/" + b), "SELECT count(*) FROM USER_T;") ==
                             std::vector<std::string>{"2"};
    EXPECT_TRUE(found);
    peers::Msg counts;
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_USER_REQ_INFO, &counts));
    EXPECT_EQ(peers::i32(counts.data, 0), 3);
    EXPECT_TRUE(hasCtrl("4 usb : get user"));
}

TEST_F(UsbImport, UnusableOrTooManyUsersRefused) {
    startMounted();
    auto before = kept();
    tt::writeFile(in("DB_userT.bin"), std::string(4096, 'x'));
    EXPECT_EQ(importAs(2, inPath()), 1);
    EXPECT_EQ(kept(), before);
    usersFile(in("DB_userT.bin"), 10001);
    EXPECT_EQ(importAs(2, inPath()), 2);
    EXPECT_EQ(kept(), before);
}

TEST_F(UsbImport, LogsReplaceBothCopiesAndThumbnails) {
    logFile(in("DB_userlog.bin"), {{"2026-04-01 10:00:00", "NEW1", 0, 1, 1, 2, "20260401/10/0000.jpg"},
                                   {"2026-04-01 11:00:00", "NEW2"}});
    sh("mkdir -p " + board.path("/tmp/t/thumb/20260401/10") + " && echo newjpeg > " +
       board.path("/tmp/t/thumb/20260401/10/0000.jpg") + " && tar -czf " + in("userThumb.bin") + " -C " +
       board.path("/tmp/t") + " ./thumb");
    startMounted();
    EXPECT_EQ(importAs(1, inPath()), 0);
    const char *q = "SELECT UID FROM USER_LOG ORDER BY NO;";
    EXPECT_EQ(peers::rows(logfix::logMain(board), q), (std::vector<std::string>{"NEW1", "NEW2"}));
    EXPECT_EQ(peers::rows(board.path("/mnt/data/db_log2/DB_userlog.bin"), q), (std::vector<std::string>{"NEW1", "NEW2"}));
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/20260401/10/0000.jpg")), "newjpeg\n");
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/thumb/20260303")));
    // The log screen sees the imported rows (all periods, 30 a page).
    std::vector<uint8_t> query(40, 0);
    query[20] = 30;
    ASSERT_TRUE(rig.gui.send(MQ_GUI_GET_USER_LOG, 0, 0, query));
    peers::Msg page;
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_GET_USER_LOG, &page));
    EXPECT_EQ(page.p2, 2);
    EXPECT_TRUE(rig.gui.wait(MQ_MGUI_MENU_ENV));
    EXPECT_TRUE(hasCtrl("4 usb : get log"));
}

// Archives whose members would land outside their place fail the step.
TEST_F(UsbImport, HostileArchivesChangeNothing) {
    struct Case {
        const char *name;
        int kind;
        const char *archive;
        std::string build;   // shell line run in the scratch folder S
        const char *why;     // what term_main logs for the refusal
    };
    std::string S = board.path("/tmp/hostile");
    const Case cases[] = {
        {"dot-dot", 1, "userThumb.bin", "mkdir -p thumb && echo x > thumb/x && tar -czf OUT --transform 's,^thumb,thumb/../../../ktr1,' thumb/x", "absolute or \"..\" name thumb/../"},
        {"absolute", 1, "userThumb.bin", "mkdir -p etc && echo x > etc/x && tar -czPf OUT " + S + "/etc/x", "absolute or \"..\" name /"},
        {"link to /", 2, "userTemplate.bin", "mkdir -p user && ln -sfn / user/root && tar -czf OUT ./user", "member type l"},
        {"fifo", 2, "userTemplate.bin", "mkdir -p user && rm -f user/root && mkfifo user/ff && tar -czf OUT ./user", "member type p"},
        {"outside prefix", 1, "userThumb.bin", "mkdir -p db_user1 && echo x > db_user1/DB_userT.bin && tar -czf OUT ./db_user1", "outside thumb"},
    };
    logFile(in("DB_userlog.bin"), {{"2026-04-01 10:00:00", "NEW1"}});
    usersFile(in("DB_userT.bin"), 1);
    startMounted();
    auto before = kept();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + S + " && mkdir -p " + S);
        std::string line = c.build;
        line.replace(line.find("OUT"), 3, in(c.archive));
        ASSERT_EQ(sh("cd " + S + " && " + line + " 2>/dev/null"), 0) << line;
        EXPECT_EQ(importAs(c.kind, inPath()), 5);
        EXPECT_EQ(kept(), before);
        EXPECT_NE(rig.main.output().find(std::string("refused: ") + c.why), std::string::npos) << rig.main.output();
        unlink(in(c.archive).c_str());
    }
    EXPECT_FALSE(tt::fileExists(board.path("/ktr1/x")));
}

TEST_F(UsbImport, PathsOutsideTheExportFolderRefused) {
    settingsFile(in("db_setenv.dat"), 33);
    sh("ln -sfn " + board.root() + " " + stick("/ktr01/board"));
    startMounted();
    auto before = kept();
    const std::vector<std::vector<uint8_t>> paths = {
        bytes("/mnt/usb/ktr01/../../../mnt/data"),
        bytes("/mnt/usb/ktr01/board/mnt/data"),
        bytes("/mnt/usb/ktr01/in/" + std::string(128 - 18, 'a')),
        bytes(""),
        bytes("/mnt/usb/ktr01"),
    };
    for (auto &p : paths) {
        SCOPED_TRACE(std::string(p.begin(), p.end()));
        EXPECT_EQ(importAs(3, p), 1);
        EXPECT_EQ(importAs(2, p), 1);
        EXPECT_EQ(kept(), before);
    }
    EXPECT_EQ(paths[2].size(), 128u);
    // A stick whose folder is spelt "KTR01" serves the same path.
    ASSERT_EQ(rename(stick("/ktr01").c_str(), stick("/KTR01").c_str()), 0);
    EXPECT_EQ(importAs(3, inPath()), 0);
}

TEST_F(UsbImport, PulledStickEndsTheImport) {
    scale("0.2");
    settingsFile(in("db_setenv.dat"), 33);
    startMounted();
    auto before = kept();
    ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_GET_DATA, 3, 0, inPath()));
    ASSERT_TRUE(rig.gui.wait(MQ_MGUI_PERCENT, nullptr, 1, 20s)) << rig.main.output();
    unplug();
    ASSERT_TRUE(waitEnd(MQ_MGUI_USB_GET_DATA));
    EXPECT_EQ(frames(MQ_MGUI_USB_GET_DATA).back(), Pair(3, 7));
    EXPECT_EQ(kept(), before);
    EXPECT_TRUE(hasCtrl("4 usb : get env fail"));
}

} // namespace
