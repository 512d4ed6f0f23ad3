// End to end on a simulated board: term_main and term_io running, the screen
// program's main window connected, an enrolled card held to the reader ->
// the recognition screen shows the user.
#include "../../main/tests/roads.h"

#include "recognizewindow.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiCardRoad : public peers::ScreenRoad {};

TEST_F(GuiCardRoad, EnrolledCardShowsTheUserOnTheRecognitionScreen) {
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(startRoad([](TmSetEnv &e) { e.devDoorOn = 1; }));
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
