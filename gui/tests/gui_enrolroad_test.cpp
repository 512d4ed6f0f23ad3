// End to end on a simulated board: term_main and term_io running and the
// screen program's main window connected. A card user is enrolled through the
// enrolment screens and then recognised by the card; the self-enrol verb
// changes the registration settings the next start loads.
#include "../../main/tests/roads.h"

#include <QTest>

#include "recognizewindow.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiEnrolRoad : public peers::ScreenRoad {
  protected:
    void TearDown() override {
        if (mw)
            gt::screenshot(mw, QString("enrolroad_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ScreenRoad::TearDown();
    }
    bool next(const char *screen) {
        auto *bar = mw->getWindow(screen)->findChild<TopDepth_3depth *>("top_depth");
        WidgetButton *b = bar ? bar->findChild<WidgetButton *>("btn1_layout") : nullptr;
        if (!b)
            return false;
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        gt::pump(1200);  // past the bar's lock
        return true;
    }
};

TEST_F(GuiEnrolRoad, SelfEnrolVerbChangesTheRegistrationSettings) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.reg_opts[0] = 1;   // registration mode off
        e.reg_opt_115 = 1;   // typed keys
        e.reg_opts[5] = 1;
    });
    ASSERT_NE(board.act({"self-enrol", "sometimes"}), 0);
    struct Case {
        const char *arg;
        int mode, key, method;
    } cases[] = {{"face-or-card", 0, 0, 2}, {"face", 0, 0, 1}, {"off", 1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        ASSERT_EQ(board.act({"self-enrol", c.arg}), 0);
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        EXPECT_EQ(mw->guiMenuByte(161), c.mode);
        EXPECT_EQ(mw->guiMenuByte(159), c.key);
        EXPECT_EQ(mw->guiMenuByte(166), c.method);
        delete mw;
        mw = nullptr;
        peers::stopProgram(main);
    }
}

TEST_F(GuiEnrolRoad, CardUserEnrolledOnTheScreensIsRecognised) {
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(startRoad([](TmSetEnv &e) { e.devDoorOn = 1; }));

    mw->changeWindow("userEnrollMenuWindow");
    ASSERT_TRUE(QMetaObject::invokeMethod(mw->getWindow("userEnrollMenuWindow")->findChild<QWidget *>("cardOnly"),
                                          "selected"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userEnroll_qualWindow"; }, 2000));
    ASSERT_TRUE(next("userEnroll_qualWindow"));
    ASSERT_EQ(active(), "userEnroll_IDWindow");
    mw->getWindow("userEnroll_IDWindow")->findChild<TextEdit *>("uid")->setText("100001");
    ASSERT_TRUE(next("userEnroll_IDWindow"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userEnroll_cardTagWindow"; }, 5000)) << main.output();
    gt::pump(300);
    ASSERT_EQ(board.act({"card", "C0FFEE01"}), 0);
    // Saved: the question whether to enrol another user, then the user menu.
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userMenuWindow"; }, 12000)) << main.output() << io.output();
    board.act({"card-off"});
    for (const char *db : {"/mnt/data/db_user1/DB_userT.bin", "/mnt/data/db_user2/DB_userT.bin"}) {
        std::vector<std::string> r = peers::rows(board.path(db), "SELECT UID FROM USER_T WHERE UID='100001';");
        EXPECT_EQ(r, std::vector<std::string>{"100001"}) << db;
    }

    mw->changeWindow("stayWindow");
    gt::pump(500);
    ASSERT_EQ(board.act({"card", "C0FFEE01"}), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "recognizeWindow"; }, 8000)) << main.output() << io.output();
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_TRUE(r->userText().startsWith("100001")) << r->userText().toStdString();
    board.act({"card-off"});
}

} // namespace
