// End to end on a simulated board: term_main and term_io running and the
// screen program's main window connected. A card user is enrolled through the
// enrolment screens and then recognised by the card; the self-enrol verb
// changes the registration settings the next start loads.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include <QTest>

#include "guitest.h"
#include "mainwindow.h"
#include "recognizewindow.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiEnrolRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    }
    void TearDown() override {
        if (mw)
            gt::screenshot(mw, QString("enrolroad_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        delete mw;
        mw = nullptr;
        stop(io);
        stop(main);
    }
    void stop(tt::Process &p) {
        if (p.running()) {
            p.signal(SIGINT);
            p.wait(10s);
        }
    }
    void startMain() {
        tt::catchUsr1();
        int before = tt::usr1Count();
        ASSERT_TRUE(main.start("term_main", {""}));
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
        ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    }
    void startWindow() {
        mw = new MainWindow;
        mw->windows();
        mw->show();
        ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp(); }, 10000));
        ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000))
            << main.output();
    }
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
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
    tt::Board board;
    tt::Process main, io;
    MainWindow *mw = nullptr;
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
        ASSERT_NO_FATAL_FAILURE(startWindow());
        EXPECT_EQ(mw->guiMenuByte(161), c.mode);
        EXPECT_EQ(mw->guiMenuByte(159), c.key);
        EXPECT_EQ(mw->guiMenuByte(166), c.method);
        delete mw;
        mw = nullptr;
        stop(main);
    }
}

TEST_F(GuiEnrolRoad, CardUserEnrolledOnTheScreensIsRecognised) {
    peers::writeSettings(board, [](TmSetEnv &e) { e.devDoorOn = 1; });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(startMain());
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();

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
