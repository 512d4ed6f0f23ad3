// What term_main sees of term_gui's start, in order: the hello, the boot
// screen's five seconds, then the frames of the screen that follows. However
// the screens are built, none of this moves.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "guitest.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "windowform.h"

namespace {

std::string cmdList(const std::vector<gt::Frame> &frames) {
    std::string s;
    for (const gt::Frame &f : frames)
        s += std::to_string(f.cmd) + "/" + std::to_string(f.p1) + "/" + std::to_string(f.p2) + " ";
    return s;
}

struct StartCase {
    const char *what;
    int adminState; // -1: no snapshot during the boot
    const char *after;
    const char *frames;
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.what; }

class GuiStartOrder : public ::testing::TestWithParam<StartCase> {
  protected:
    void SetUp() override { gt::app(); }
    tt::Board board;
};

TEST_P(GuiStartOrder, BootScreenForFiveSecondsThenTheSameFrames) {
    const StartCase &c = GetParam();
    gt::FakeMain peer;
    ASSERT_TRUE(peer.listen());
    QElapsedTimer shown;
    MainWindow mw;
    mw.show();
    shown.start();
    ASSERT_EQ(mw.getActivateWindowForm()->getTitle(), "bootWindow");
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    if (c.adminState >= 0) {
        QByteArray menu(GuiRec::REC_MENU_SIZE, '\0');
        menu[GuiRec::MENU_CONFIGURED] = 1;
        menu[GuiRec::MENU_ADMIN_STATE] = (char)c.adminState;
        peer.send(gt::frame(2908, 0, 0, menu));
        ASSERT_TRUE(peer.sync(&mw));
    }
    ASSERT_TRUE(gt::waitUntil([&] { return mw.getActivateWindowForm()->getTitle() != "bootWindow"; }, 15000));
    // A single-shot timer of seconds is coarse: it may end up to 5 % early.
    EXPECT_GE(shown.elapsed(), 4750);
    EXPECT_EQ(mw.getActivateWindowForm()->getTitle(), c.after);
    ASSERT_TRUE(peer.sync(&mw));
    EXPECT_EQ(cmdList(peer.frames()), c.frames) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Starts, GuiStartOrder,
                         ::testing::Values(StartCase{"no snapshot", -1, "setupMenuWindow", "1901/0/0 1933/0/0 2011/0/0 2003/1/0 2010/0/0 "},
                                           StartCase{"administrators", 2, "stayWindow", "1901/0/0 2003/0/0 2011/0/0 2010/0/0 1905/1/0 "}),
                         [](const ::testing::TestParamInfo<StartCase> &i) {
                             return std::string(i.param.adminState < 0 ? "NoSnapshot" : "Admins");
                         });

} // namespace
