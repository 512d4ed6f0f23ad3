// What a stick may bring in and where an export may write: plain files and
// folders only, nothing through a link, nothing larger than the terminal or
// its data partition holds; a failed export part leaves no folder; every
// outcome has its control-log row.
#include <sqlite3.h>

#include "usbkit.h"

using namespace std::chrono_literals;
using usbkit::Pair;

namespace {

struct StickBounds : usbkit::Stick {
    void SetUp() override {
        usbkit::Stick::SetUp();
        peers::writeSettings(board, [](TmSetEnv &e) { e.volume = 47; });
        logfix::writeLog(board, {{"2026-03-03 08:00:00", "OLD1"}});
        peers::writeUsers(board, {{"OLD1", "", 0x08}});
        sh("mkdir -p " + board.path("/mnt/data/user/OLD1") + " " + board.path("/mnt/data/thumb/20260303/08") +
           " && echo face > " + board.path("/mnt/data/user/OLD1/f.dat") + " && echo jpeg > " +
           board.path("/mnt/data/thumb/20260303/08/0000.jpg"));
        sh("mkdir -p " + in());
    }
    std::string in(const std::string &f = "") const { return stick("/ktr01/in") + (f.empty() ? "" : "/" + f); }
    // Each file of the data an import may replace, with a hash of its bytes.
    std::vector<std::string> kept() const {
        std::vector<std::string> all;
        for (const char *d : {"/mnt/data/db_user1", "/mnt/data/db_user2", "/mnt/data/user", "/mnt/data/thumb",
                              "/mnt/data/db_log1", "/mnt/data/db_log2"})
            for (auto &e : usbkit::tree(board.path(d)))
                if (e.first != "/DB_ctrllog.bin")  // takes the refusal's row
                    all.push_back(d + e.first + " " + std::to_string(std::hash<std::string>()(e.second)));
        all.push_back("env " + std::to_string(std::hash<std::string>()(tt::readFile(board.path("/mnt/data/db_setenv.dat")))));
        return all;
    }
    int transfer(int cmd, int kind, const std::vector<uint8_t> &payload = {}) {
        const int reply = cmd + 1000;
        size_t n = rig.gui.count(reply);
        EXPECT_TRUE(rig.gui.send(cmd, (uint8_t)kind, 0, payload));
        bool ok = tt::waitFor([&] {
            auto f = frames(reply);
            return f.size() > n && f.back().second != 10;
        }, 30s);
        EXPECT_TRUE(ok) << rig.main.output();
        return ok ? frames(reply).back().second : -1;
    }
    int import(int kind) { return transfer(MQ_GUI_USB_GET_DATA, kind, bytes("/mnt/usb/ktr01/in")); }
    // A good database of the board's own kind for the stick (a copy of the board's).
    void copyOwn(const char *boardFile, const char *name) { sh("cp " + board.path(boardFile) + " " + in(name)); }
    // A gzip tar of the tree the shell line makes in a scratch folder.
    void tarOf(const std::string &out, const std::string &make) {
        std::string s = board.path("/tmp/tree");
        ASSERT_EQ(sh("rm -rf " + s + " && mkdir -p " + s + " && cd " + s + " && " + make + " && tar -czSf " + out + " ."), 0);
    }
};

TEST_F(StickBounds, HostileSticksChangeNothing) {
    struct Case {
        const char *name;
        int kind;
        std::function<void(StickBounds &)> make;
        int result;
        const char *why;   // what term_main logs
    };
    const Case cases[] = {
        {"user as a plain file", 2, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_user1/DB_userT.bin", "DB_userT.bin");
             t.tarOf(t.in("userTemplate.bin"), "echo x > user");
         }, 5, "not a folder: ./user"},
        {"thumb as a plain file", 1, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
             t.tarOf(t.in("userThumb.bin"), "echo x > thumb");
         }, 5, "not a folder: ./thumb"},
        {"thumbnail bomb on a 48 MiB partition", 1, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
             t.tarOf(t.in("userThumb.bin"), "mkdir -p thumb/x && truncate -s 20M thumb/x/0000.jpg");
             tt::writeFile(t.board.path("/etc/data-partition"), "50331648 41943040\n");
         }, 5, "the import needs"},
        {"200 MiB event log on a 48 MiB partition", 1, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
             ASSERT_EQ(truncate(t.in("DB_userlog.bin").c_str(), 200 << 20), 0);
             tt::writeFile(t.board.path("/etc/data-partition"), "50331648 41943040\n");
         }, 5, "the import needs"},
        {"event log beyond 3,000,000 rows", 1, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
             ASSERT_EQ(truncate(t.in("DB_userlog.bin").c_str(), 400LL << 20), 0);
         }, 5, "larger than the terminal holds"},
        {"user database beyond 10,000 users", 2, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_user1/DB_userT.bin", "DB_userT.bin");
             ASSERT_EQ(truncate(t.in("DB_userT.bin").c_str(), 11 << 20), 0);
         }, 2, "larger than the terminal holds"},
        {"linked user database", 2, [](StickBounds &t) {
             ASSERT_EQ(symlink(t.board.path("/mnt/data/db_user1/DB_userT.bin").c_str(), t.in("DB_userT.bin").c_str()), 0);
         }, 1, "DB_userT.bin on the stick is not a plain file"},
        {"linked settings", 3, [](StickBounds &t) {
             ASSERT_EQ(symlink(t.board.path("/mnt/data/db_setenv.dat").c_str(), t.in("db_setenv.dat").c_str()), 0);
         }, 1, "db_setenv.dat on the stick is not a plain file"},
        {"linked thumbnail archive", 1, [](StickBounds &t) {
             t.copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
             t.tarOf(t.board.path("/tmp/thumb.bin"), "mkdir -p thumb/x && echo j > thumb/x/0000.jpg");
             ASSERT_EQ(symlink(t.board.path("/tmp/thumb.bin").c_str(), t.in("userThumb.bin").c_str()), 0);
         }, 1, "userThumb.bin on the stick is not a plain file"},
    };
    startMounted();
    auto before = kept();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + in("*") + " " + board.path("/etc/data-partition"));
        c.make(*this);
        size_t out = rig.main.output().size();
        EXPECT_EQ(import(c.kind), c.result);
        EXPECT_EQ(kept(), before);
        EXPECT_NE(rig.main.output().find(c.why, out), std::string::npos) << rig.main.output().substr(out);
    }
    // The same stick data within bounds comes in.
    sh("rm -rf " + in("*") + " " + board.path("/etc/data-partition"));
    copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
    tarOf(in("userThumb.bin"), "mkdir -p thumb/x && echo j > thumb/x/0000.jpg");
    tt::writeFile(board.path("/etc/data-partition"), "50331648 41943040\n");
    EXPECT_EQ(import(1), 0);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/x/0000.jpg")), "j\n");
}

// A compressed bomb: one member that lists 16 GiB, its data gzip members of
// zeros (a few MiB on the stick). Its listing stops at the member's line,
// past the partition's budget, instead of unpacking the whole stream: the
// import is refused at once and changes nothing.
TEST_F(StickBounds, CompressedBombIsRefusedAsSoonAsItsListingPassesTheBudget) {
    std::string t = board.path("/tmp/bomb");
    ASSERT_EQ(sh("mkdir -p " + t + "/thumb/x && cd " + t + " && truncate -s 16G thumb/x/0000.jpg && "
                 "{ tar -cf - thumb 2>/dev/null | head -c 10240 | gzip -1 > head.gz; } && "
                 "head -c 64M /dev/zero | gzip -9 > zeros.gz && cat head.gz > " + in("userThumb.bin") +
                 " && for i in $(seq 256); do cat zeros.gz; done >> " + in("userThumb.bin") + " && rm -rf " + t),
              0);
    copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
    tt::writeFile(board.path("/etc/data-partition"), "50331648 41943040\n");
    startMounted();
    auto before = kept();
    size_t out = rig.main.output().size();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(import(1), 5);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("bomb refused after %.2f s\n", took);
    // Reading the 16 GiB to its end takes far longer, on the host and more so emulated.
    EXPECT_LT(took, getenv("TERM_EMULATOR") ? 60.0 : 8.0);
    std::string said = rig.main.output().substr(out);
    EXPECT_NE(said.find("listing stopped"), std::string::npos) << said;
    EXPECT_NE(said.find("the import needs"), std::string::npos) << said;
    EXPECT_EQ(kept(), before);
}

// tar writes what its headers list, so an archive replaced after it was
// listed stands for one that writes more: the unpack is stopped, nothing comes in.
TEST_F(StickBounds, UnpackWritingMoreThanItsListingIsStopped) {
    struct Case {
        const char *name;
        const char *swapIn;  // the tree of the archive unpacked instead; "" none
        int result;
    };
    const Case cases[] = {
        {"one file larger than listed", "mkdir -p thumb/x && truncate -s 8M thumb/x/0000.jpg", 5},
        {"many more files than listed", "mkdir -p thumb/x && cd thumb/x && touch $(seq 1 400)", 5},
        {"12 MB in files each under the listed total",
         "mkdir -p thumb/x && for i in $(seq 1 200); do head -c 60000 /dev/urandom > thumb/x/$i.jpg; done", 5},
        {"the listed archive itself", "", 0},
    };
    startMounted();
    tt::writeFile(board.path("/etc/unpack-hold"), "");
    const std::string held = board.path("/tmp/unpack-held"), staged = board.path("/mnt/data/.usbstage/userThumb.bin");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + in("*"));
        copyOwn("/mnt/data/db_log1/DB_userlog.bin", "DB_userlog.bin");
        tarOf(in("userThumb.bin"), "mkdir -p thumb/x && echo j > thumb/x/0000.jpg");
        auto before = kept();
        size_t out = rig.main.output().size(), n = rig.gui.count(MQ_MGUI_USB_GET_DATA);
        ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_GET_DATA, 1, 0, bytes("/mnt/usb/ktr01/in")));
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(held); }, 30s)) << rig.main.output().substr(out);
        if (*c.swapIn) {
            tarOf(board.path("/tmp/other.bin"), c.swapIn);
            ASSERT_EQ(rename(board.path("/tmp/other.bin").c_str(), staged.c_str()), 0);
        }
        unlink(held.c_str());
        ASSERT_TRUE(tt::waitFor([&] {
            auto f = frames(MQ_MGUI_USB_GET_DATA);
            return f.size() > n && f.back().second != 10;
        }, 60s)) << rig.main.output().substr(out);
        EXPECT_EQ(frames(MQ_MGUI_USB_GET_DATA).back().second, c.result);
        bool stopped = rig.main.output().find("stopped: it wrote more than its listing", out) != std::string::npos;
        EXPECT_EQ(stopped, c.result != 0) << rig.main.output().substr(out);
        if (c.result != 0)
            EXPECT_EQ(kept(), before);
        else
            EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/x/0000.jpg")), "j\n");
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/.usbstage")));
    }
}

TEST_F(StickBounds, ExportFolderThatIsALinkIsNotWritten) {
    startMounted();
    std::string outside = board.path("/tmp/outside");
    sh("mkdir -p " + outside + " && rm -rf " + stick("/ktr01") + " && ln -s " + outside + " " + stick("/ktr01"));
    EXPECT_EQ(transfer(MQ_GUI_USB_SET_DATA, 3), 1);
    EXPECT_TRUE(files(outside).empty());
    EXPECT_TRUE(hasCtrl("10 usb : set env fail"));
}

TEST_F(StickBounds, FailedPartAnswersCopyFailedAndLeavesNoFolder) {
    struct Case {
        const char *name;
        int kind;
        const char *bin;     // board program made to fail
        const char *script;  // its stand-in
        const char *row;
    };
    const Case cases[] = {
        {"thumbnail archive", 1, "/bin/tar",
         "#!/bin/sh\nfor a; do case \"$a\" in *userThumb.bin) echo 'tar: Error is not recoverable' >&2; exit 2;; esac; done\n"
         "PATH=/usr/bin:/bin exec tar \"$@\"\n",
         "10 usb : set log fail"},
        {"face-template archive", 2, "/ktr1/excutetar", "#!/bin/sh\necho 'tar: Error is not recoverable' >&2\nexit 2\n",
         "10 usb : set user fail"},
    };
    startMounted();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bin = board.path(c.bin), keep = bin + ".keep";
        rename(bin.c_str(), keep.c_str());
        tt::writeFile(bin, c.script);
        chmod(bin.c_str(), 0755);
        EXPECT_EQ(transfer(MQ_GUI_USB_SET_DATA, c.kind, {}), 2);
        EXPECT_TRUE(exports(c.kind == 1 ? "log" : "usr").empty());
        EXPECT_TRUE(hasCtrl(c.row));
        unlink(bin.c_str());
        rename(keep.c_str(), bin.c_str());
        EXPECT_FALSE(hasCtrl(c.kind == 1 ? "10 usb : set log" : "10 usb : set user"));
    }
}

TEST_F(StickBounds, ExistingFolderIsNeverReused) {
    peers::setClock(board, 2026, 3, 6, 7, 8, 0);
    // Every name of the next two minutes taken, each holding a link onto the board.
    std::string target = board.path("/tmp/target");
    tt::writeFile(target, "board file");
    sh("cd " + stick("/ktr01") + " && for m in 08 09 10; do for s in $(seq -w 0 59); do mkdir env260306_07$m$s && "
       "ln -s " + target + " env260306_07$m$s/db_setenv.dat; done; done");
    startMounted();
    EXPECT_EQ(transfer(MQ_GUI_USB_SET_DATA, 3), 0);
    EXPECT_EQ(tt::readFile(target), "board file");
    std::vector<std::string> fresh;
    for (auto &e : exports("env"))
        if (e.find('_', 4) != e.rfind('_'))
            fresh.push_back(e);
    ASSERT_EQ(fresh.size(), 1u);
    struct stat st;
    ASSERT_EQ(lstat((stick("/ktr01/") + fresh[0] + "/db_setenv.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(StickBounds, EveryOutcomeWritesItsControlLogRow) {
    struct Case {
        const char *name;
        bool plugged;
        int cmd, kind;
        std::string path;
        int result;
        const char *row;
    };
    const Case cases[] = {
        {"export without a stick", false, MQ_GUI_USB_SET_DATA, 3, "", 1, "10 usb : set env fail"},
        {"import without a stick", false, MQ_GUI_USB_GET_DATA, 3, "/mnt/usb/ktr01/in", 1, "4 usb : get env fail"},
        {"import of a missing folder", true, MQ_GUI_USB_GET_DATA, 2, "/mnt/usb/ktr01/nothere", 1, "4 usb : get user fail"},
        {"export of images", true, MQ_GUI_USB_SET_DATA, 5, "", 0, "10 usb : set ima"},
        {"export of the card key", true, MQ_GUI_USB_SET_DATA, 7, "", 0, "10 usb : set key"},
        {"import of images", true, MQ_GUI_USB_GET_DATA, 5, "/mnt/usb/ktr01/in", 0, "4 usb : get ima"},
        {"import of firmware kind", true, MQ_GUI_USB_GET_DATA, 6, "/mnt/usb/ktr01/in", 0, "4 usb : get f_w"},
        {"import of the card key", true, MQ_GUI_USB_GET_DATA, 7, "/mnt/usb/ktr01/in", 0, "4 usb : get key"},
    };
    rig.start();
    bool mounted = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plugged && !mounted) {
            plug();
            mount();
            mounted = true;
        }
        EXPECT_EQ(transfer(c.cmd, c.kind, bytes(c.path)), c.result);
        EXPECT_TRUE(hasCtrl(c.row));
    }
}

} // namespace
