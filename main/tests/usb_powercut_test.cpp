// A users-and-logs import ("all") cut by a power failure at each of its
// renames and removals: after the next start the terminal holds all of its
// old data or all of the new, and every database copy passes quick_check.
// The settings file and its backup hold the same record, the old or the new
// with the rest, also after one flipped byte of the file and another start.
#include <sqlite3.h>

#include <algorithm>

#include "usbkit.h"

using namespace std::chrono_literals;

namespace {

// What a kill may never mix: users, rows, face files, thumbnails, settings
// (the file's and its backup's).
struct Data {
    std::vector<std::string> users1, users2, rows1, rows2, faces, thumbs;
    int volume, volumeBak;
    bool operator==(const Data &o) const {
        return users1 == o.users1 && users2 == o.users2 && rows1 == o.rows1 && rows2 == o.rows2 &&
               faces == o.faces && thumbs == o.thumbs && volume == o.volume && volumeBak == o.volumeBak;
    }
};

std::ostream &operator<<(std::ostream &os, const Data &d) {
    auto list = [&](const char *n, const std::vector<std::string> &v) {
        os << n << "[";
        for (auto &s : v)
            os << s << " ";
        os << "] ";
    };
    list("users1", d.users1), list("users2", d.users2), list("rows1", d.rows1), list("rows2", d.rows2);
    list("faces", d.faces), list("thumbs", d.thumbs);
    return os << "volume " << d.volume << " backup " << d.volumeBak;
}

const Data kOld = {{"OLD1", "OLD2"}, {"OLD1", "OLD2"}, {"OLD1"}, {"OLD1"}, {"/OLD1/f.dat"},
                   {"/20260303/08/0000.jpg"}, 47, 47};
const Data kNew = {{"N0", "N1", "N2"}, {"N0", "N1", "N2"}, {"NEW1", "NEW2"}, {"NEW1", "NEW2"}, {"/N0/f.dat"},
                   {"/20260401/10/0000.jpg"}, 33, 33};

struct PowerCut : usbkit::Stick {
    void SetUp() override {
        usbkit::Stick::SetUp();
        std::string in = stick("/ktr01/in");
        sh("mkdir -p " + in);
        // The stick's data, made on the board first and moved over.
        peers::writeSettings(board, [](TmSetEnv &e) { e.volume = 33; });
        logfix::writeLog(board, {{"2026-04-01 10:00:00", "NEW1", 0, 1, 1, 2, "20260401/10/0000.jpg"},
                                 {"2026-04-01 11:00:00", "NEW2"}});
        peers::writeUsers(board, {{"N0", "", 0x08}, {"N1", "", 0x08}, {"N2", "", 0x08}});
        sh("cp " + board.path("/mnt/data/db_setenv.dat") + " " + board.path("/mnt/data/db_log1/DB_userlog.bin") + " " +
           board.path("/mnt/data/db_user1/DB_userT.bin") + " " + in);
        std::string t = board.path("/tmp/t");
        sh("mkdir -p " + t + "/user/N0 " + t + "/thumb/20260401/10 && echo newface > " + t + "/user/N0/f.dat && echo new > " +
           t + "/thumb/20260401/10/0000.jpg && tar -czf " + in + "/userTemplate.bin -C " + t + " ./user && tar -czf " +
           in + "/userThumb.bin -C " + t + " ./thumb");
        sh("rm -rf " + board.path("/mnt/data/db_user*/*") + " " + board.path("/mnt/data/db_log*/*") + " " + t);
        // The terminal's own.
        peers::writeSettings(board, [](TmSetEnv &e) { e.volume = 47; });
        logfix::writeLog(board, {{"2026-03-03 08:00:00", "OLD1"}});
        peers::writeUsers(board, {{"OLD1", "", 0x08}, {"OLD2", "", 0x08}});
        sh("mkdir -p " + board.path("/mnt/data/user/OLD1") + " " + board.path("/mnt/data/thumb/20260303/08") +
           " && echo face > " + board.path("/mnt/data/user/OLD1/f.dat") + " && echo jpeg > " +
           board.path("/mnt/data/thumb/20260303/08/0000.jpg"));
    }
    static std::vector<std::string> names(const std::vector<std::pair<std::string, std::string>> &t) {
        std::vector<std::string> out;
        for (auto &e : t)
            out.push_back(e.first);
        return out;
    }
    Data data() const {
        const char *u = "SELECT UID FROM USER_T ORDER BY NO;", *l = "SELECT UID FROM USER_LOG ORDER BY NO;";
        return {peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), u),
                peers::rows(board.path("/mnt/data/db_user2/DB_userT.bin"), u),
                peers::rows(board.path("/mnt/data/db_log1/DB_userlog.bin"), l),
                peers::rows(board.path("/mnt/data/db_log2/DB_userlog.bin"), l),
                names(usbkit::tree(board.path("/mnt/data/user"))),
                names(usbkit::tree(board.path("/mnt/data/thumb"))),
                volumeOf(ENV_FILE_DAT), volumeOf(ENV_FILE_BAK)};
    }
    int volumeOf(const char *copy) const {
        std::string f = tt::readFile(board.path(copy));
        return f.size() == SETENV_FILE_SIZE ? (uint8_t)f[SETENV_HEADER_SIZE + 87] : -1;
    }
    std::string record(const char *copy) const {
        std::string f = tt::readFile(board.path(copy));
        return f.size() == SETENV_FILE_SIZE ? f.substr(SETENV_HEADER_SIZE) : "";
    }
    static bool quickCheck(const std::string &file) {
        sqlite3 *db = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            ok = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
                 sqlite3_step(st) == SQLITE_ROW && std::string((const char *)sqlite3_column_text(st, 0)) == "ok";
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return ok;
    }
    void import() { ASSERT_TRUE(rig.gui.send(MQ_GUI_USB_GET_DATA, 4, 0, bytes("/mnt/usb/ktr01/in"))); }
    void restart() {
        rig.gui.close();
        rig.io.reset();
        rig.cam.reset();
        rig.start();
    }
    // The swap steps the import logged, in order.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        std::string o = rig.main.output();
        for (size_t at = 0; (at = o.find(":step ", at)) != std::string::npos; at++) {
            size_t sp = o.find(' ', at + 6), end = o.find(" usb_stepPoint", sp);
            std::string what = o.substr(sp + 1, end - sp - 1);
            // Board paths without the test's root.
            size_t r = what.find(board.root());
            if (r != std::string::npos)
                what.erase(r, board.root().size());
            out.push_back(what);
        }
        return out;
    }
};

// One rename or removal per entry, in the order the import takes them.
const std::vector<std::string> kSteps = {
    "write swap journal",
    "aside /mnt/data/db_user1/DB_userT.bin", "in /mnt/data/db_user1/DB_userT.bin",
    "aside /mnt/data/db_user2/DB_userT.bin", "in /mnt/data/db_user2/DB_userT.bin",
    "aside /mnt/data/user", "in /mnt/data/user",
    "aside /mnt/data/db_log1/DB_userlog.bin", "in /mnt/data/db_log1/DB_userlog.bin",
    "aside /mnt/data/db_log2/DB_userlog.bin", "in /mnt/data/db_log2/DB_userlog.bin",
    "aside /mnt/data/thumb", "in /mnt/data/thumb",
    "aside /mnt/data/db_setenv.dat", "in /mnt/data/db_setenv.dat",
    "aside /mnt/data/db_setenv.bak", "in /mnt/data/db_setenv.bak",
    "swap done",
    "keep /mnt/data/db_user1/DB_userT.bin.swap-old",
    "remove /mnt/data/db_user2/DB_userT.bin.swap-old",
    "remove /mnt/data/user.swap-old",
    "remove /mnt/data/db_log1/DB_userlog.bin.swap-old",
    "remove /mnt/data/db_log2/DB_userlog.bin.swap-old",
    "remove /mnt/data/thumb.swap-old",
    "remove /mnt/data/db_setenv.dat.swap-old",
    "remove /mnt/data/db_setenv.bak.swap-old",
    "remove swap journal",
};

TEST_F(PowerCut, ImportWithoutCutBringsEverythingNewByTheseSteps) {
    startMounted();
    EXPECT_EQ(data(), kOld);
    import();
    ASSERT_TRUE(waitEnd(MQ_MGUI_USB_GET_DATA)) << rig.main.output();
    EXPECT_EQ(frames(MQ_MGUI_USB_GET_DATA).back(), usbkit::Pair(4, 0));
    EXPECT_EQ(steps(), kSteps);
    EXPECT_EQ(data(), kNew);
    EXPECT_EQ(files(board.path("/mnt/data/db_backup")).size(), 1u);
}

struct PowerCutAt : PowerCut, ::testing::WithParamInterface<int> {};

TEST_P(PowerCutAt, NextStartHoldsAllOldOrAllNew) {
    const int k = GetParam();
    SCOPED_TRACE("cut before step " + std::to_string(k) + ": " + kSteps[(size_t)k - 1]);
    tt::writeFile(board.path("/etc/step-point"), "kill " + std::to_string(k) + "\n");
    startMounted();
    import();
    rig.main.wait(30s);
    ASSERT_FALSE(rig.main.running()) << rig.main.output();
    ASSERT_EQ(steps().size(), (size_t)k);
    unlink(board.path("/etc/step-point").c_str());
    restart();
    Data now = data();
    // Up to "swap done" the old data comes back; from it on the new is kept.
    const int done = (int)(std::find(kSteps.begin(), kSteps.end(), "swap done") - kSteps.begin()) + 1;
    const Data &want = k <= done ? kOld : kNew;
    EXPECT_EQ(now, want);
    EXPECT_EQ(record(ENV_FILE_DAT), record(ENV_FILE_BAK));
    for (const char *db : {"/mnt/data/db_user1/DB_userT.bin", "/mnt/data/db_user2/DB_userT.bin",
                           "/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"})
        EXPECT_TRUE(quickCheck(board.path(db))) << db;
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/.usbswap")));
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/.usbstage")));
    for (const char *aside : {"/mnt/data/user.swap-old", "/mnt/data/thumb.swap-old"})
        EXPECT_FALSE(tt::fileExists(board.path(aside))) << aside;
    // The terminal goes on: the log screen counts what it holds.
    EXPECT_TRUE(rig.main.running());

    // The fault the backup is there for: one flipped byte of the file.
    std::string f = tt::readFile(board.path(ENV_FILE_DAT));
    ASSERT_EQ(f.size(), (size_t)SETENV_FILE_SIZE);
    f[SETENV_HEADER_SIZE + 200] ^= 0x01;
    rig.main.signal(SIGINT);
    ASSERT_GE(rig.main.wait(15s), 0);
    ASSERT_TRUE(tt::writeFile(board.path(ENV_FILE_DAT), f));
    restart();
    EXPECT_EQ(data(), want);
    EXPECT_EQ(record(ENV_FILE_DAT), record(ENV_FILE_BAK));
}

INSTANTIATE_TEST_SUITE_P(EachStep, PowerCutAt, ::testing::Range(1, (int)kSteps.size() + 1));

} // namespace
