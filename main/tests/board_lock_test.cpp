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
    // The first one still answers its screen.
    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    EXPECT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, 1, 5s)) << r.main.output();
    EXPECT_TRUE(r.main.running());
}
