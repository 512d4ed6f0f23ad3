// End to end on a simulated board: term_main and term_io running, the screen
// program's main window connected, an enrolled card held to the reader ->
// the recognition screen shows the user.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include "guitest.h"
#include "mainwindow.h"
#include "recognizewindow.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiCardRoad : public ::testing::Test {
  protected:
    void SetUp() override { gt::app(); }
    void TearDown() override {
        delete mw;
        for (tt::Process *p : {&io, &main})
            if (p->running()) {
                p->signal(SIGINT);
                p->wait(10s);
            }
    }
    tt::Board board;
    tt::Process main, io;
    MainWindow *mw = nullptr;
};

TEST_F(GuiCardRoad, EnrolledCardShowsTheUserOnTheRecognitionScreen) {
    peers::writeSettings(board, [](TmSetEnv &e) { e.devDoorOn = 1; });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");

    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));

    mw = new MainWindow;

    mw->windows();
    mw->show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp(); }, 10000));
    // The hello brings the settings snapshot and the language with it.
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000))
        << main.output();
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
    ASSERT_EQ(mw->getActivateWindowForm()->getTitle(), "stayWindow");
    gt::pump(1200);  // the standby clock tick picks up the language
    gt::screenshot(mw, "cardroad_standby");

    ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return mw->getActivateWindowForm()->getTitle() == "recognizeWindow"; }, 8000))
        << main.output() << io.output();
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_TRUE(r->userText().startsWith("1001")) << r->userText().toStdString();
    gt::pump(200);
    QString shot = gt::screenshot(mw, "cardroad_recognized");
    printf("screenshot: %s\n", qPrintable(shot));
    board.act({"card-off"});
    // The untouched result hands back to the live view after its 3 s.
    ASSERT_TRUE(gt::waitUntil([&] { return mw->getActivateWindowForm()->getTitle() == "liveWindow"; }, 6000));
}

} // namespace
