// How long a switch of screens takes: the call, and the call with the new
// screen's paint (the paint runs in the processEvents right after the call,
// which returns when it is done), beside a bare Qt page switch of the same
// size. Also the first show of each screen the idle time built. Disabled by
// default; run with --gtest_also_run_disabled_tests inside sim/sandbox --net.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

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
    // The floor: a bare 480 x 800 window with two pages of labels.
    QWidget bare;
    QStackedWidget *pages = gt::twoPagesOfLabels(&bare);
    bare.show();
    gt::pump(50);
    std::vector<double> floorCall, floorPaint;
    for (int r = 0; r < rounds * 10; r++) {
        QCoreApplication::processEvents();
        timer.start();
        pages->setCurrentIndex(1 - pages->currentIndex());
        floorCall.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        floorPaint.push_back(timer.nsecsElapsed() / 1e6);
    }
    printf("floor, a bare Qt page switch: call median %.3f ms, with the paint %.3f ms; ratio with the paint %.1f\n",
           median(floorCall), median(floorPaint), median(paintMedians) / median(floorPaint));
    fflush(stdout);
    EXPECT_LE(paintMedians[worst], 30.0);
}

// The first show of every screen after the idle time has built them all:
// it only shows (aim: under 10 ms with the paint).
TEST(GuiSwitchBench, DISABLED_FirstShowOfAScreenBuiltAtIdle) {
    gt::app();
    tt::Board board;
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    gt::FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    mw.show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp(); }, 8000));
    QElapsedTimer idle;
    idle.start();
    ASSERT_TRUE(gt::waitUntil([&] { return mw.allScreensBuilt(); }, 30000));
    double idleMs = idle.nsecsElapsed() / 1e6;
    QStringList titles;
    for (WindowForm *w : mw.windows())
        titles << w->getTitle();
    std::vector<double> first;
    QString worstTitle;
    double worst = 0;
    QElapsedTimer timer;
    for (const QString &t : titles) {
        if (t == "stayWindow")
            continue; // shown already
        QCoreApplication::processEvents();
        timer.start();
        mw.changeWindow(t);
        QCoreApplication::processEvents();
        double ms = timer.nsecsElapsed() / 1e6;
        first.push_back(ms);
        if (ms > worst) {
            worst = ms;
            worstTitle = t;
        }
    }
    printf("first show of %d screens built at idle (all built %.0f ms after the link came up): median %.2f ms, "
           "worst %.2f ms (%s)\n",
           (int)first.size(), idleMs, median(first), worst, qPrintable(worstTitle));
    fflush(stdout);
    EXPECT_LE(median(first), 10.0);
}

} // namespace
