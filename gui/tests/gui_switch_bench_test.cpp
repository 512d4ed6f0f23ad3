// How long a switch to a screen that is already built takes: the call, and
// the call with the new screen's first paint. Disabled by default; run with
// --gtest_also_run_disabled_tests inside sim/sandbox --net.
#include <gtest/gtest.h>

#include <algorithm>

#include "guitest.h"
#include "testsupport.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TEST(GuiSwitchBench, DISABLED_ChangeWindowToABuiltScreen) {
    gt::app();
    tt::Board board;
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    gt::FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    mw.show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp(); }, 8000));
    mw.changeLanguage(0);
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
    menu[GuiRec::MENU_CONFIGURED] = 1;
    mw.SetGuiMenu(menu);
    QStringList titles;
    for (WindowForm *w : mw.windows())
        titles << w->getTitle();
    // Every screen shown once first, as on the terminal after a while.
    for (const QString &t : titles) {
        mw.changeWindow(t);
        gt::pump(5);
    }
    const int rounds = 7;
    std::vector<std::vector<double>> call(titles.size()), painted(titles.size());
    QElapsedTimer timer;
    for (int r = 0; r < rounds; r++) {
        for (int i = 0; i < titles.size(); i++) {
            // From a neighbour, so every switch is a real one.
            mw.changeWindow(titles[(i + 1) % titles.size()]);
            QCoreApplication::processEvents();
            timer.start();
            mw.changeWindow(titles[i]);
            call[i].push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
            painted[i].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::vector<double> callMedians, paintMedians;
    int worst = 0;
    for (int i = 0; i < titles.size(); i++) {
        callMedians.push_back(median(call[i]));
        paintMedians.push_back(median(painted[i]));
        if (paintMedians[i] > paintMedians[worst])
            worst = i;
    }
    printf("changeWindow over %d screens, %d rounds: call median %.2f ms, worst %.2f ms; "
           "with the first paint median %.2f ms, worst %.2f ms (%s)\n",
           (int)titles.size(), rounds, median(callMedians), *std::max_element(callMedians.begin(), callMedians.end()),
           median(paintMedians), paintMedians[worst], qPrintable(titles[worst]));
    EXPECT_LE(paintMedians[worst], 30.0);
}

} // namespace
