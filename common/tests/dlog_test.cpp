#include "term/dlog.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "inboard.h"
#include "term/board.h"
#include "testsupport.h"

namespace {

const char *kFolder = "/mnt/data/logData";

std::string dir() { return board_pathS(kFolder); }
std::string dayFile(const std::string &prefix, const std::string &date) {
    return dir() + "/" + prefix + "_" + date + ".txt";
}
std::set<std::string> names() {
    std::set<std::string> s;
    if (DIR *d = opendir(dir().c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                s.insert(e->d_name);
        closedir(d);
    }
    return s;
}
size_t count(const std::string &hay, const std::string &needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
        ++n;
    return n;
}
void setClock(const char *text) {
    struct tm tm = {};
    ASSERT_TRUE(strptime(text, "%Y-%m-%d %H:%M:%S", &tm));
    tm.tm_isdst = -1;
    ASSERT_EQ(board_setTime(mktime(&tm)), 0);
}
std::string tarList(const std::string &archive) {
    const char *argv[] = {"tar", "-tzf", archive.c_str(), nullptr};
    char out[4096];
    if (board_runOut(argv, out, sizeof out) != 0)
        return "(tar failed)";
    return out;
}

// Each case runs in a child started on a fresh board of its own.
#define ON_BOARD(Name)                          \
    TEST(LogOnBoard, Name) {                    \
        tt::Board b;                            \
        inboard::run("InBoardLog." #Name);      \
    }                                           \
    TEST(InBoardLog, Name)

ON_BOARD(OffWritesOnlyTheBanner) {
    INBOARD_ONLY();
    setClock("2026-12-13 10:20:30");
    ASSERT_EQ(SetLogFileStart(kFolder, "dbg", 1024, 0), 0);
    d_print(0, "not logged\n");
    EXPECT_EQ(SetLogFileSave(), 0);
    const std::string f = tt::readFile(dayFile("dbg", "20261213"));
    EXPECT_EQ(f.rfind("\r\n==========================\r\nLog start:20261213 1020", 0), 0u) << f;
    EXPECT_EQ(f.find("not logged"), std::string::npos);
}

ON_BOARD(LinesWaitForTheSave) {
    INBOARD_ONLY();
    setClock("2026-12-13 10:20:30");
    ASSERT_EQ(SetLogFileStart(kFolder, "422", 1024, 0), 0);
    EXPECT_EQ(SetLogOption(1), 1);
    d_print(0, "door %d\n", 7);
    d_print(0, "relay\n");
    const std::string path = dayFile("422", "20261213");
    EXPECT_EQ(tt::readFile(path).find("door"), std::string::npos);
    EXPECT_EQ(SetLogFileSave(), 0);
    const std::string f = tt::readFile(path);
    EXPECT_NE(f.find("door 7\n[10:20:"), std::string::npos) << f;
    EXPECT_NE(f.find("]relay\n"), std::string::npos) << f;
    EXPECT_EQ(count(f, "Log start:"), 1u);
    // Nothing is written twice.
    EXPECT_EQ(SetLogFileSave(), 0);
    EXPECT_EQ(count(tt::readFile(path), "relay"), 1u);
}

// A message carries its own line end for the day file; the console shows
// each line once, without a blank line after it.
ON_BOARD(ConsoleLineEndsOnce) {
    INBOARD_ONLY();
    setClock("2026-12-13 10:20:30");
    ASSERT_EQ(SetLogFileStart(kFolder, "fpc", 1024, 0), 0);
    SetLogOption(1);
    testing::internal::CaptureStdout();
    d_print(0, "first\n");
    d_print(0, "second\r\n");
    d_print(0, "third");
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "\n"), 3u) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << out;
    EXPECT_NE(out.find("]first\n[10:20:"), std::string::npos) << out;
    EXPECT_NE(out.find("]second\n[10:20:"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 7), "]third\n") << out;
    EXPECT_EQ(SetLogFileSave(), 0);
    const std::string f = tt::readFile(dayFile("fpc", "20261213"));
    EXPECT_NE(f.find("]first\n[10:20:"), std::string::npos) << f;
    EXPECT_NE(f.find("]second\r\n[10:20:"), std::string::npos) << f;
}

ON_BOARD(DayChangeBetweenSaves) {
    INBOARD_ONLY();
    setClock("2026-12-13 23:59:58");
    ASSERT_EQ(SetLogFileStart(kFolder, "fpc", 1024, 0), 0);
    SetLogOption(1);
    d_print(0, "late\n");
    setClock("2026-12-14 00:00:03");
    EXPECT_EQ(SetLogFileSave(), 1);
    const std::string old = tt::readFile(dayFile("fpc", "20261213"));
    const std::string neu = tt::readFile(dayFile("fpc", "20261214"));
    EXPECT_NE(old.find("]late\n"), std::string::npos) << old;
    EXPECT_EQ(neu.find("late"), std::string::npos);
    EXPECT_NE(neu.find("Log start:20261214 0000"), std::string::npos) << neu;
    EXPECT_EQ(SetLogFileSave(), 0);
}

// The automatic save happens once the buffered bytes reach the limit.
ON_BOARD(BufferLimit) {
    INBOARD_ONLY();
    const std::string msg(89, 'x');  // 10 + 89 + '\n' = 100 bytes a line
    const struct {
        int limit;
        int linesBeforeSave;  // prints that stay in the buffer
    } cases[] = {{0, 20}, {5000, 20}, {2048, 20}, {300, 2}};
    for (const auto &c : cases) {
        ASSERT_EQ(SetLogFileStart(kFolder, "tsk", c.limit, 0), 0);
        SetLogOption(1);
        for (int i = 0; i < c.linesBeforeSave; ++i)
            d_print(0, "%s\n", msg.c_str());
        std::string files;
        for (const auto &n : names())
            files += tt::readFile(dir() + "/" + n);
        EXPECT_EQ(count(files, msg), 0u) << "limit " << c.limit;
        d_print(0, "%s\n", msg.c_str());
        files.clear();
        for (const auto &n : names())
            files += tt::readFile(dir() + "/" + n);
        EXPECT_EQ(count(files, msg), (size_t)c.linesBeforeSave) << "limit " << c.limit;
        SetLogOption(0);
        for (const auto &n : names())
            unlink((dir() + "/" + n).c_str());
    }
}

ON_BOARD(Tty1MirrorsTheMessage) {
    INBOARD_ONLY();
    ASSERT_EQ(SetLogFileStart(kFolder, "dbg", 1024, 0), 0);
    SetLogOption(2);
    ASSERT_EQ(OpenLogTty1(), 0);
    d_print(0, "on the console\n");
    CloseLogTty1();
    EXPECT_EQ(tt::readFile(board_pathS("/dev/tty1")), "on the console\n");
}

ON_BOARD(MissingFolderIsReported) {
    INBOARD_ONLY();
    EXPECT_EQ(SetLogFileStart("/mnt/data/blocked/logData", "dbg", 1024, 0), -1);
    SetLogOption(1);
    d_print(0, "still running\n");
    EXPECT_EQ(SetLogFileSave(), 0);
}

void makeFile(const std::string &name, const std::string &text = "x\n") {
    ASSERT_TRUE(tt::writeFile(dir() + "/" + name, text));
}

ON_BOARD(ArchivesEarlierDaysAndKeepsFour) {
    INBOARD_ONLY();
    setClock("2026-12-13 08:00:00");
    for (const char *a : {"zip_001.tar.gz", "zip_002.tar.gz", "zip_003.tar.gz", "zip_004.tar.gz"})
        makeFile(a);
    makeFile("dbg_20261210.txt", "old main\n");
    makeFile("422_20261212.txt", "old io\n");
    makeFile(".fpc_20261201.txt");
    makeFile("fpc_20261213.txt", "today\n");
    ASSERT_EQ(SetLogFileStart(kFolder, "tsk", 1024, 4), 0);
    SetLogOption(1);
    EXPECT_EQ(SetLogFileSave(), 0);
    const std::set<std::string> want = {"zip_002.tar.gz",   "zip_003.tar.gz",   "zip_004.tar.gz",
                                        "zip_005.tar.gz",   ".fpc_20261201.txt", "fpc_20261213.txt",
                                        "tsk_20261213.txt"};
    EXPECT_EQ(names(), want);
    const std::string list = tarList(dir() + "/zip_005.tar.gz");
    EXPECT_NE(list.find("mnt/data/logData/dbg_20261210.txt"), std::string::npos) << list;
    EXPECT_NE(list.find("mnt/data/logData/422_20261212.txt"), std::string::npos) << list;
    EXPECT_EQ(count(list, "\n"), 2u) << list;
    // Only the first save after a start archives.
    makeFile("dbg_20261211.txt");
    SetLogFileSave();
    EXPECT_TRUE(tt::fileExists(dir() + "/dbg_20261211.txt"));
}

ON_BOARD(DayFilesStayWhenTarFails) {
    INBOARD_ONLY();
    setClock("2026-12-13 08:00:00");
    const std::string tar = board_pathS("/bin/tar");
    ASSERT_TRUE(tt::writeFile(tar, "#!/bin/sh\nexit 2\n"));
    chmod(tar.c_str(), 0755);
    for (const char *a : {"zip_001.tar.gz", "zip_002.tar.gz"})
        makeFile(a);
    makeFile("dbg_20261210.txt", "keep me\n");
    ASSERT_EQ(SetLogFileStart(kFolder, "tsk", 1024, 2), 0);
    SetLogOption(1);
    SetLogFileSave();
    const std::set<std::string> want = {"zip_001.tar.gz", "zip_002.tar.gz", "dbg_20261210.txt",
                                        "tsk_20261213.txt"};
    EXPECT_EQ(names(), want);
    EXPECT_EQ(tt::readFile(dir() + "/dbg_20261210.txt"), "keep me\n");
}

ON_BOARD(NumberingWrapsAfter999) {
    INBOARD_ONLY();
    setClock("2026-12-13 08:00:00");
    for (const char *a : {"zip_997.tar.gz", "zip_998.tar.gz", "zip_999.tar.gz", "zip_001.tar.gz"})
        makeFile(a);
    makeFile("dbg_20261212.txt");
    ASSERT_EQ(SetLogFileStart(kFolder, "tsk", 1024, 3), 0);
    SetLogOption(1);
    SetLogFileSave();
    const std::set<std::string> want = {"zip_999.tar.gz", "zip_001.tar.gz", "zip_002.tar.gz",
                                        "tsk_20261213.txt"};
    EXPECT_EQ(names(), want);
}

ON_BOARD(NothingToPackKeepsTheNewest) {
    INBOARD_ONLY();
    setClock("2026-12-13 08:00:00");
    for (const char *a : {"zip_001.tar.gz", "zip_002.tar.gz", "zip_003.tar.gz"})
        makeFile(a);
    ASSERT_EQ(SetLogFileStart(kFolder, "tsk", 1024, 2), 0);
    SetLogOption(1);
    SetLogFileSave();
    const std::set<std::string> want = {"zip_002.tar.gz", "zip_003.tar.gz", "tsk_20261213.txt"};
    EXPECT_EQ(names(), want);
}

} // namespace
