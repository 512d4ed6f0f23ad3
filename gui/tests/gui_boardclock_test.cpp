// The terminal's clock in term_gui: the host clock plus the simulated board's
// offset, which is read again only when its file changes, and seen at once
// whichever way the file is changed.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "boardpath.h"
#include "testsupport.h"

namespace {

// Offset of the board's clock against the host's, as term_gui sees it now.
long seen() {
    long a = (long)(boardTime() - time(nullptr));
    long b = (long)(boardNow().toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch());
    EXPECT_LE(labs(a - b), 1) << a << " " << b;
    return b;
}

void write(const std::string &path, const char *text) {
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fputs(text, f);
    fclose(f);
}

TEST(GuiBoardClock, OffsetFollowsEveryChangeOfItsFile) {
    tt::Board board;
    const std::string file = board.path("/etc/clock-offset");
    remove(file.c_str());
    EXPECT_NEAR(seen(), 0, 1);
    struct Step {
        const char *what;
        std::function<void()> change;
        long want;
    } steps[] = {
        {"written in place", [&] { write(file, "3600\n"); }, 3600},
        // Same length, same instant: no time stamp could tell them apart.
        {"rewritten at once", [&] { write(file, "7200\n"); }, 7200},
        {"renamed in, as the date stand-in does", [&] {
             write(file + ".tmp", "-86400\n");
             rename((file + ".tmp").c_str(), file.c_str());
         }, -86400},
        {"not a number", [&] { write(file, "soon\n"); }, 0},
        {"removed", [&] { write(file, "60\n"); seen(); remove(file.c_str()); }, 0},
        {"its folder made again", [&] {
             QDir(QString::fromStdString(board.path("/etc"))).removeRecursively();
             seen();
             QDir().mkpath(QString::fromStdString(board.path("/etc")));
             write(file, "120\n");
         }, 120},
        {"changed after the folder came back", [&] { write(file, "240\n"); }, 240},
    };
    for (Step &s : steps) {
        s.change();
        EXPECT_NEAR(seen(), s.want, 1) << s.what;
        EXPECT_NEAR(seen(), s.want, 1) << s.what << ", asked again";
    }
}

TEST(GuiBoardClock, SetThroughTheDateStandIn) {
    tt::Board board;
    std::string cmd = "TERM_ROOT='" + board.root() + "' '" + board.root() + "/bin/date' -s '2031-05-06 07:08:09' >/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    QDateTime now = boardNow();
    EXPECT_EQ(now.date(), QDate(2031, 5, 6));
    struct tm local;
    boardLocalTime(&local);
    EXPECT_EQ(local.tm_year + 1900, 2031);
    EXPECT_EQ(local.tm_mon + 1, 5);
    EXPECT_EQ(local.tm_mday, 6);
    EXPECT_EQ(local.tm_hour, now.time().hour());
}

} // namespace
