// End to end on a simulated board: the real term_main and term_io and the
// screen program. The door and input test: the exit button pressed on the
// board reaches its label through both daemons.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include <QTextDocumentFragment>

#include "f_iotest.h"
#include "guitest.h"
#include "mainwindow.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiFactoryRoad : public ::testing::Test {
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
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
    QString exitLabel() {
        auto *l = mw->getWindow("f_ioTestWindow")->findChild<QLabel *>("exitButtonResult");
        return l ? QTextDocumentFragment::fromHtml(l->text()).toPlainText().trimmed() : QString("<none>");
    }

    tt::Board board;
    tt::Process main, io;
    MainWindow *mw = nullptr;
};

TEST_F(GuiFactoryRoad, ExitButtonReachesItsLabelThroughBothDaemons) {
    peers::writeSettings(board, nullptr);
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
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000))
        << main.output();
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();

    ASSERT_EQ(mw->changeWindow("factoryMenuWindow"), 0);
    ASSERT_EQ(mw->changeWindow("f_ioTestWindow"), 0);
    ASSERT_EQ(board.act({"exit-button", "press"}), 0);
    EXPECT_TRUE(gt::waitUntil([&] { return exitLabel() == "Press"; }, 8000))
        << exitLabel().toStdString() << "\n" << main.output() << io.output();
    ASSERT_EQ(board.act({"exit-button", "release"}), 0);
    EXPECT_TRUE(gt::waitUntil([&] { return exitLabel() == "Release"; }, 8000)) << exitLabel().toStdString();
    gt::screenshot(mw, "factoryroad_exitButton");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);
}

}  // namespace
