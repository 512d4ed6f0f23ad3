// One term_main per board: a second one says which process holds the board
// and ends with status 1, leaving the first one serving.
#include <gtest/gtest.h>

#include "linkpeers.h"

using namespace std::chrono_literals;

TEST(BoardLock, SecondMainOnTheBoardIsRefused) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    tt::Process second;
    ASSERT_TRUE(second.start("term_main", {""}));
    EXPECT_EQ(second.wait(10s), 1) << second.output();
    EXPECT_NE(second.output().find("is held by pid " + std::to_string(r.main.pid()) + " (term_main)"),
              std::string::npos)
        << second.output();
    // Not the first process of its sandbox: named with the sandbox's host pid.
    if (const char *host = getenv("TERM_SANDBOX_HOST_PID")) {
        EXPECT_NE(second.output().find(" (term_main) in the sandbox of host pid " + std::string(host) + ": not started"),
                  std::string::npos)
            << second.output();
    }
    // The first one still answers its screen.
    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    EXPECT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, 1, 5s)) << r.main.output();
    EXPECT_TRUE(r.main.running());
}

// Each started in a sandbox of its own, as a person on the host starts them:
// the refusal names the holder by the pid the host knows it by (the child of
// the first sandbox's unshare), not by its number inside its sandbox (1).
TEST(BoardLock, SecondSandboxNamesTheHoldersHostPid) {
    tt::Board board;
    peers::writeSettings(board, nullptr);
    const std::string sandbox = tt::sourceDir() + "/sim/sandbox";
    tt::Process first;
    ASSERT_TRUE(first.start(sandbox, {"--net", tt::binDir() + "/term_main", "d"}));
    const std::string lock = board.path("/tmp/term_main.lock");
    ASSERT_TRUE(tt::waitFor([&] { return tt::readFile(lock).find("(term_main)") != std::string::npos; }, 20s))
        << first.output();
    const std::string children =
        tt::readFile("/proc/" + std::to_string(first.pid()) + "/task/" + std::to_string(first.pid()) + "/children");
    const int holder = atoi(children.c_str());
    ASSERT_GT(holder, 1) << children;
    EXPECT_EQ(tt::readFile(lock), "pid " + std::to_string(holder) + " (term_main)\n");
    tt::Process second;
    ASSERT_TRUE(second.start(sandbox, {"--net", tt::binDir() + "/term_main", "d"}));
    EXPECT_EQ(second.wait(20s), 1) << second.output();
    EXPECT_NE(second.output().find("is held by pid " + std::to_string(holder) + " (term_main): not started"),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(first.running());
}
