// term_gui as the launcher starts it, watched from a fake term_main: the
// start screen, the hello, the quit command and the termination signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "guitest.h"
#include "testsupport.h"

using gt::FakeMain;
using gt::frame;

namespace {

class GuiProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        std::string supp = tt::sourceDir() + "/gui/tests/qt_lsan.supp";
        setenv("LSAN_OPTIONS", ("suppressions=" + supp + ":print_suppressions=0").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Waits for the program's output while the test's own event loop runs.
    bool waitOutput(const std::string &text, int ms) {
        return gt::waitUntil([&] { return gui.output().find(text) != std::string::npos; }, ms);
    }
    int waitExit(int ms) {
        int rc = -1;
        gt::waitUntil([&] {
            rc = gui.wait(std::chrono::milliseconds(0));
            return rc != -1;
        }, ms);
        return rc;
    }
    tt::Board board;
    tt::Process gui;
};

struct StartCase {
    const char *name;
    bool marker;
    const char *first;
};

TEST_F(GuiProcess, StartScreenFollowsTheMarkerFile) {
    std::vector<StartCase> cases = {{"marker present", true, "stayWindow"}, {"marker absent", false, "bootWindow"}};
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(board.path("/mnt/data/rebootchkr").c_str());
        if (c.marker)
            tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        tt::Process p;
        ASSERT_TRUE(p.start("term_gui", {"", ""}));
        // A start under emulation on a loaded host takes its time: every wait is
        // for a line, with room to spare.
        ASSERT_TRUE(p.waitOutput("changeWindow : stayWindow", std::chrono::seconds(60))) << p.output();
        if (c.marker) {
            // Nothing else follows the standby screen.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(p.output().find("bootWindow"), std::string::npos) << p.output();
        } else {
            EXPECT_TRUE(p.waitOutput("changeWindow : bootWindow", std::chrono::seconds(30))) << p.output();
            // The boot screen hands over to the setup menu: without term_main
            // no administrator was ever counted.
            size_t boot = p.output().find("changeWindow : bootWindow");
            EXPECT_TRUE(tt::waitFor([&] { return p.output().find("changeWindow : setupMenuWindow", boot) != std::string::npos; },
                                    std::chrono::seconds(30)))
                << p.output();
        }
        p.signal(SIGTERM);
        EXPECT_EQ(p.wait(std::chrono::seconds(30)), 0) << p.output();
    }
}

// The launcher may end the program while it still builds its screens.
TEST_F(GuiProcess, TerminationSignalWhileStartingEndsCleanly) {
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    ASSERT_TRUE(gui.start("term_gui", {"", ""}));
    ASSERT_TRUE(gui.waitOutput("changeWindow : stayWindow", std::chrono::seconds(15)));
    gui.signal(SIGTERM);
    EXPECT_TRUE(gui.waitOutput("\nquit the application by signal(15).\n", std::chrono::seconds(10))) << gui.output();
    EXPECT_EQ(gui.wait(std::chrono::seconds(10)), 0) << gui.output();
}

TEST_F(GuiProcess, HelloOnceThenTerminationSignalEndsCleanly) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(gui.start("term_gui", {"d", ""}));
    ASSERT_TRUE(peer.waitConnections(1, 15000));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 5000));
    gt::pump(500);
    EXPECT_EQ(peer.bytes(), QByteArray("\xC5\x02\x6D\x07\x00\x00\x00\x00", 8));
    gui.signal(SIGTERM);
    EXPECT_TRUE(waitOutput("\nquit the application by signal(15).\n", 5000)) << gui.output();
    EXPECT_EQ(waitExit(10000), 0) << gui.output();
}

TEST_F(GuiProcess, QuitCommandIsAnsweredAndEndsWithZero) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(gui.start("term_gui", {"", ""}));
    ASSERT_TRUE(peer.waitConnections(1, 15000));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 5000));
    peer.send(frame(2901));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.cmds().size() >= 2; }, 5000)) << gui.output();
    EXPECT_EQ(peer.cmds(), std::vector<uint16_t>({1901, 1902}));
    EXPECT_EQ(waitExit(10000), 0) << gui.output();
}

} // namespace
