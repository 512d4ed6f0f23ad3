// User folders from user ids, the id check, folder deletion, dated photo
// names and the small file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "term/board.h"
#include "term/userdir.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// Board paths are fixed when the library loads, so a case that touches board
// files runs again in a fresh copy of this program started on its own board.
bool onBoard() {
    if (board_hostMode())
        return true;
    tt::Board board;
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "userdir_test", filter.c_str(), (char *)nullptr);
        _exit(127);
    }
    int st = 0;
    if (!tt::waitFor([&] { return waitpid(pid, &st, WNOHANG) == pid; }, 60s)) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
    }
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "case on the board failed";
    return false;
}

std::string at(const std::string &boardPath) { return board_pathS(boardPath); }

bool isDir(const std::string &boardPath) {
    struct stat st;
    return stat(at(boardPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool exists(const std::string &boardPath) {
    struct stat st;
    return lstat(at(boardPath).c_str(), &st) == 0;
}
void makeFile(const std::string &boardPath) {
    std::filesystem::create_directories(at(boardPath.substr(0, boardPath.find_last_of('/'))));
    ASSERT_TRUE(tt::writeFile(at(boardPath), "x"));
}

} // namespace

TEST(UserId, CheckTable) {
    struct Case { std::string uid; int ok; };
    const Case cases[] = {
        {"", -1},
        {"..", -1},
        {".", -1},
        {"a/b", -1},
        {"/", -1},
        {"123..", -1},        // groups 123 and ".."
        {"123.", -1},
        {"12345678901234567", -1},  // 17 characters
        {"12\n3", -1},
        {std::string("12\x7f"), -1},
        {"1234567890123456", 0},
        {"7351982", 0},
        {"...", 0},          // a plain name, not a step up
        {"1.2", 0},
        {"A-b_c", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(file_checkUserId(c.uid.c_str(), (int)c.uid.size() + 1), c.ok) << c.uid;
        char out[80] = "untouched";
        int n = file_getUserFolderFromUid(out, sizeof out, c.uid.c_str(), 64);
        if (c.ok == 0)
            EXPECT_GT(n, 0) << c.uid;
        else
            EXPECT_EQ(n, -1) << c.uid;
    }
    EXPECT_EQ(file_checkUserId(nullptr, 16), -1);
}

TEST(UserId, FolderTextInGroupsOfThree) {
    struct Case { const char *uid; int len; const char *folder; };
    const Case cases[] = {
        {"57312468046", 64, "573/124/680/46"},
        {"57312468046", 5, "573/12"},
        {"7351982", 7, "735/198/2"},
        {"735198", 6, "735/198"},
        {"7351", 4, "735/1"},
        {"735", 3, "735"},
        {"1234567890123456", 16, "123/456/789/012/345/6"},
    };
    for (const Case &c : cases) {
        char out[80];
        EXPECT_EQ(file_getUserFolderFromUid(out, sizeof out, c.uid, c.len),
                  (int)strlen(c.folder));
        EXPECT_STREQ(out, c.folder);
    }
    char small[5];
    EXPECT_EQ(file_getUserFolderFromUid(small, sizeof small, "7351982", 7), 4);
    EXPECT_STREQ(small, "735/");

    char folder[] = "735/198/2";
    char uid[32];
    EXPECT_EQ(file_getUidFromUserFolder(folder, 0, uid, sizeof uid), 7);
    EXPECT_STREQ(uid, "7351982");
    char path[64];
    EXPECT_EQ(file_getFolderPathFromUidFilename(path, sizeof path, "735/198/2/udi.jpg"), 9);
    EXPECT_STREQ(path, "735/198/2");
    EXPECT_EQ(file_getFolderPathFromUidFilename(path, sizeof path, "735/198/2/face.jpg"), -1);
}

TEST(UserFolder, CreateAndDeleteWithEmptyParents) {
    if (!onBoard())
        return;
    char folder[80];
    for (const char *uid : {"7351982", "7351983", "7352"})
        ASSERT_EQ(file_generateFilePath4User(folder, sizeof folder, uid, 16), 1) << uid;
    EXPECT_STREQ(folder, "735/2");
    makeFile("/mnt/data/user/735/198/2/udi.jpg");
    makeFile("/mnt/data/user/735/198/2/7351982");

    EXPECT_EQ(user_delUserFiles("7351982"), 1);
    EXPECT_FALSE(exists("/mnt/data/user/735/198/2"));
    EXPECT_TRUE(isDir("/mnt/data/user/735/198/3"));  // other users stay
    EXPECT_EQ(user_delUserFiles("7351983"), 1);
    EXPECT_FALSE(exists("/mnt/data/user/735/198"));
    EXPECT_TRUE(isDir("/mnt/data/user/735/2"));
    EXPECT_EQ(file_deleteUserFolder("735/2"), 1);
    EXPECT_FALSE(exists("/mnt/data/user/735"));
    EXPECT_TRUE(isDir("/mnt/data/user"));

    EXPECT_EQ(user_delUserFiles(nullptr), 0);
    EXPECT_EQ(file_deleteUserFolder(""), 0);
    EXPECT_EQ(user_delUserFiles("999"), 1);  // nothing there: nothing to do
    // The folder already gone: its empty parent still goes.
    std::filesystem::create_directories(at("/mnt/data/user/555"));
    EXPECT_EQ(user_delUserFiles("555444"), 1);
    EXPECT_FALSE(exists("/mnt/data/user/555"));
}

// A user's folder also holds the folders of the longer ids that begin with
// its id: deleting the user removes its own files only.
TEST(UserFolder, NestedUsersKeepTheirFiles) {
    if (!onBoard())
        return;
    struct Case { const char *gone; const char *kept; };
    const Case cases[] = {
        {"123", "1234"},
        {"123", "123456"},
        {"123456", "1234567"},
        {"123456", "123456789"},
        {"123456789", "1234567890123"},
        {"123456789012", "1234567890123456"},
        {"123", "1234567890123456"},
    };
    for (bool byFolder : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.gone) + " over " + c.kept + (byFolder ? " by folder" : ""));
            ASSERT_EQ(file_deleteUserAll(), 1);
            char gone[80], kept[80];
            ASSERT_EQ(file_generateFilePath4User(gone, sizeof gone, c.gone, 16), 1);
            ASSERT_EQ(file_generateFilePath4User(kept, sizeof kept, c.kept, 16), 1);
            std::string g = std::string("/mnt/data/user/") + gone, k = std::string("/mnt/data/user/") + kept;
            makeFile(g + "/udi.jpg");
            makeFile(g + "/" + c.gone);
            makeFile(k + "/udi.jpg");
            makeFile(k + "/" + c.kept);
            makeFile("/mnt/data/outside.jpg");
            ASSERT_EQ(symlink(at("/mnt/data/outside.jpg").c_str(), at(g + "/link.jpg").c_str()), 0);

            EXPECT_EQ(byFolder ? file_deleteUserFolder(gone) : user_delUserFiles(c.gone), 1);
            EXPECT_FALSE(exists(g + "/udi.jpg"));
            EXPECT_FALSE(exists(g + "/" + c.gone));
            EXPECT_FALSE(exists(g + "/link.jpg"));
            EXPECT_TRUE(exists("/mnt/data/outside.jpg"));  // the link went, not its target
            EXPECT_TRUE(exists(k + "/udi.jpg"));
            EXPECT_TRUE(exists(k + "/" + c.kept));

            // The nested user's deletion then takes the emptied folders with it.
            EXPECT_EQ(byFolder ? file_deleteUserFolder(kept) : user_delUserFiles(c.kept), 1);
            EXPECT_FALSE(exists("/mnt/data/user/123"));
            EXPECT_TRUE(isDir("/mnt/data/user"));
        }
    }
}

TEST(UserFolder, RefusedIdsDeleteNothing) {
    if (!onBoard())
        return;
    makeFile("/mnt/data/keep.dat");
    makeFile("/mnt/data/user/123/keep.jpg");
    makeFile("/mnt/data/user/userTable.dat");
    makeFile("/mnt/data/outside/77/keep.jpg");
    // A link inside the user root that leads out of it.
    ASSERT_EQ(symlink(at("/mnt/data/outside").c_str(), at("/mnt/data/user/666").c_str()), 0);

    for (const char *uid : {"", "..", "a/b", "123..", "12345678901234567", "/", "66677",
                            "\x01"}) {
        EXPECT_EQ(user_delUserFiles(uid), -1) << uid;
        char out[80];
        EXPECT_EQ(file_generateFilePath4User(out, sizeof out, uid, 64), -1) << uid;
    }
    for (const char *folder : {"..", "../..", "/mnt", "123/../..", "123//4", "666/77"})
        EXPECT_EQ(file_deleteUserFolder(folder), -1) << folder;
    // A folder text over 120 characters is refused, not cut to another folder.
    std::string kept = "123/" + std::string(116, 'a');
    makeFile("/mnt/data/user/" + kept + "/k.jpg");
    EXPECT_EQ(file_deleteUserFolder((kept + "b").c_str()), -1);
    EXPECT_TRUE(exists("/mnt/data/user/" + kept + "/k.jpg"));
    for (const char *name : {"../keep.dat", "/mnt/data/keep.dat", "a/../../keep.dat"})
        EXPECT_EQ(file_deleteThumbFile(name), -1) << name;

    EXPECT_TRUE(exists("/mnt/data/keep.dat"));
    EXPECT_TRUE(exists("/mnt/data/user/123/keep.jpg"));
    EXPECT_TRUE(exists("/mnt/data/user/userTable.dat"));
    EXPECT_TRUE(exists("/mnt/data/outside/77/keep.jpg"));

    // Emptying the user root removes the link, not what it points at.
    EXPECT_EQ(file_deleteUserAll(), 1);
    EXPECT_TRUE(isDir("/mnt/data/user"));
    EXPECT_FALSE(exists("/mnt/data/user/123"));
    EXPECT_FALSE(exists("/mnt/data/user/666"));
    EXPECT_TRUE(exists("/mnt/data/outside/77/keep.jpg"));
    EXPECT_TRUE(exists("/mnt/data/keep.dat"));
}

TEST(PhotoNames, DatedFromTheTerminalClock) {
    if (!onBoard())
        return;
    struct Case { int sec; const char *name; };
    for (Case c : {Case{7, "20261213/09/0507.jpg"}, Case{8, "20261213/09/0508.jpg"}}) {
        struct tm tm = {};
        tm.tm_year = 126;
        tm.tm_mon = 11;
        tm.tm_mday = 13;
        tm.tm_hour = 9;
        tm.tm_min = 5;
        tm.tm_sec = c.sec;
        time_t want = mktime(&tm);  // TZ is the board's (UTC)
        // The clock runs on: retry when a second passed during the call.
        std::string got;
        for (int i = 0; i < 3; i++) {
            ASSERT_EQ(board_setTime(want), 0);
            time_t before = board_time();
            char out[32];
            ASSERT_EQ(file_generateFilename4Thumb(out, sizeof out), 1);
            if (before == want && board_time() == want) {
                got = out;
                break;
            }
        }
        EXPECT_EQ(got, c.name);
    }
    EXPECT_TRUE(isDir("/mnt/data/thumb/20261213/09"));
    makeFile("/mnt/data/thumb/20261213/09/0507.jpg");
    EXPECT_EQ(file_deleteThumbFile("20261213/09/0507.jpg"), 1);
    EXPECT_FALSE(exists("/mnt/data/thumb/20261213/09/0507.jpg"));

    char out[32];
    ASSERT_EQ(file_generateFilename4Temp(out, sizeof out), 1);
    std::string dir(out, strlen(out) - strlen("/0000.jpg"));
    EXPECT_TRUE(isDir("/mnt/data/Images/" + dir)) << out;
    char tiny[8];
    EXPECT_EQ(file_generateFilename4Thumb(tiny, sizeof tiny), -1);

    EXPECT_EQ(file_deleteThumbAll(), 1);
    EXPECT_TRUE(isDir("/mnt/data/thumb"));
    EXPECT_FALSE(exists("/mnt/data/thumb/20261213"));
}

TEST(FileHelpers, MkdirsAndSmallFiles) {
    if (!onBoard())
        return;
    EXPECT_EQ(mkdirs("/mnt/data/a/b/c", 0755), 0);
    EXPECT_TRUE(isDir("/mnt/data/a/b/c"));
    EXPECT_EQ(mkdirs("/mnt/data/a/b/c", 0755), 0);  // exists: nothing created
    EXPECT_EQ(mkdirs(nullptr, 0755), -1);
    std::string longPath = "/mnt/data/" + std::string(118, 'x');
    EXPECT_EQ(longPath.size(), 128u);
    EXPECT_EQ(mkdirs(longPath.c_str(), 0755), -1);
    EXPECT_FALSE(exists(longPath));

    EXPECT_EQ(file_writeData("/mnt/data/a/f.bin", "abcdef", 6), 6);
    EXPECT_EQ(file_getFileSize("/mnt/data/a/f.bin"), 6);
    char buf[4];
    EXPECT_EQ(file_readData("/mnt/data/a/f.bin", buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(file_readData("/mnt/data/a/none", buf, sizeof buf), -1);
    EXPECT_EQ(file_getFileSize("/mnt/data/a/none"), -1);

    EXPECT_EQ(write_data_to_file("/mnt/data/a/", "g.bin", "xy", 2), 0);
    EXPECT_EQ(write_data_to_file("/mnt/data/a/", "g.bin", "zzz", 3), -1);  // kept as it was
    EXPECT_EQ(tt::readFile(at("/mnt/data/a/g.bin")), "xy");

    user_info_db t;
    EXPECT_EQ(nut_delUserAll(&t), 1);
    EXPECT_EQ(t.capacity, 10000);
    EXPECT_EQ(t.maxIndex, -1);
    EXPECT_EQ(nut_delUserAll(nullptr), 0);
    EXPECT_EQ(nut_infoUser(nullptr), -1);
    EXPECT_EQ(check_max_user_contrller(nullptr, 9999), 0);
    EXPECT_EQ(check_max_user_contrller(nullptr, 10000), 1);
}
