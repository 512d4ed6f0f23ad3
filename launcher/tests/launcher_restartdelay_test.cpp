// The restart delay a program's end is logged with is the delay it gets:
// term_io, ended by hand, is started again 8 s later.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// Records each start ("name pid"); term_main signals its parent at once.
const char *kStandIn = R"(#!/bin/sh
n=$(basename "$0")
echo "$n $$" >> "$TERM_ROOT/tmp/starts.log"
trap 'exit 0' INT
[ "$n" = term_main ] && kill -USR1 $PPID
while :; do sleep 0.1; done
)";

TEST(LauncherRestartDelay, EndedTermIoComesBackAfterTheEightSecondsItsLogLineSays) {
    tt::Board board;
    for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"}) {
        std::string path = board.path(std::string("/ktr1/") + p);
        unlink(path.c_str());
        ASSERT_TRUE(tt::writeFile(path, kStandIn));
        chmod(path.c_str(), 0755);
    }
    auto pids = [&](const std::string &name) {
        std::vector<pid_t> out;
        std::istringstream in(tt::readFile(board.path("/tmp/starts.log")));
        for (std::string l; std::getline(in, l);)
            if (l.rfind(name + " ", 0) == 0)
                out.push_back(atoi(l.substr(name.size() + 1).c_str()));
        return out;
    };
    tt::Process launcher;
    ASSERT_TRUE(launcher.start("term_launcher", {"-r"}));
    ASSERT_TRUE(tt::waitFor([&] { return pids("term_io").size() == 1; }, 30s)) << launcher.output();

    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pids("term_io")[0], SIGKILL), 0);
    ASSERT_TRUE(launcher.waitOutput("term_io ended by signal 9, restart in 8 s", 5s)) << launcher.output();
    ASSERT_TRUE(tt::waitFor([&] { return pids("term_io").size() == 2; }, 30s)) << launcher.output();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("term_io started again after %.2f s\n", waited);
    // Eight one-second passes: never the seven of a pass counted at the end.
    EXPECT_GE(waited, 7.6);
    EXPECT_LE(waited, getenv("TERM_EMULATOR") ? 14.0 : 9.6);

    launcher.signal(SIGINT);
    EXPECT_EQ(launcher.wait(20s), 0) << launcher.output();
}

} // namespace
