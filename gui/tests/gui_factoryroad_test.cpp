// End to end on a simulated board: the real term_main and term_io and the
// screen program. The door and input test: the exit button pressed on the
// board reaches its label through both daemons. Once a factory screen was
// shown the menu idle time-out no longer brings the terminal back to the
// standby screen. The ping test counts its four tries a second apart (against
// the board's ping stand-in).
#include "../../main/tests/roads.h"

#include <functional>

#include <QElapsedTimer>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "f_iotest.h"
#include "factorymenu.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "pingtestwindow.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiFactoryRoad : public peers::ScreenRoad {
  protected:
    QString exitLabel() {
        auto *l = mw->getWindow("f_ioTestWindow")->findChild<QLabel *>("exitButtonResult");
        return l ? QTextDocumentFragment::fromHtml(l->text()).toPlainText().trimmed() : QString("<none>");
    }

    // term_main and term_io, the window linked; `edit` changes the settings.
    void startAll(const std::function<void(TmSetEnv &)> &edit = nullptr) {
        peers::writeSettings(board, edit);
        ASSERT_NO_FATAL_FAILURE(startRoad(nullptr));
    }
    MenuButtonDepth2 *factoryRow(const QString &text) {
        for (auto *r : mw->getWindow("factoryMenuWindow")->findChildren<MenuButtonDepth2 *>())
            if (r->property("rowText").toString() == text)
                return r;
        return nullptr;
    }
    // Seconds until the active screen is `title`, or -1 after `ms`.
    // Seconds from `since` (now when not started) until the screen `title` is active; -1 when it is not within ms.
    double secondsUntil(const char *title, int ms, QElapsedTimer since = QElapsedTimer()) {
        if (!since.isValid())
            since.start();
        return gt::waitUntil([&] { return active() == title; }, ms) ? since.elapsed() / 1000.0 : -1;
    }
};

TEST_F(GuiFactoryRoad, ExitButtonReachesItsLabelThroughBothDaemons) {
    ASSERT_NO_FATAL_FAILURE(startAll());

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

// The shortest idle time-out (10 s): a menu screen returns to the standby
// screen, until a factory screen has been shown; from then on the terminal
// stays on the screen it shows, also outside the factory menu.
TEST_F(GuiFactoryRoad, IdleTimeOutAfterAFactoryScreenKeepsTheScreen) {
    ASSERT_NO_FATAL_FAILURE(startAll([](TmSetEnv &e) { e.menu_timeout = 0; }));
    // The menu timer runs from the switch, so the idle time is counted from there.
    QElapsedTimer shown;
    shown.start();
    ASSERT_EQ(mw->changeWindow("setupMenuWindow"), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "setupMenuWindow"; }, 3000));
    double back = secondsUntil("stayWindow", 20000, shown);
    ASSERT_GT(back, 0) << "no idle return before any factory screen: " << active().toStdString();
    EXPECT_GE(back, 9.5);

    ASSERT_EQ(mw->changeWindow("factoryMenuWindow"), 0);
    ASSERT_TRUE(gt::reveal(factoryRow("Relay/Exit/Tamper/Tof")));
    ASSERT_TRUE(gt::tap(factoryRow("Relay/Exit/Tamper/Tof")));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "f_ioTestWindow"; }, 3000)) << active().toStdString();
    ASSERT_EQ(mw->changeWindow("factoryMenuWindow"), 0);
    // Back from the factory menu: the setup menu, past the idle time-out.
    QWidget *top = mw->getWindow("factoryMenuWindow")->findChild<QWidget *>("top");
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(top, "leftButtonTouch"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "setupMenuWindow"; }, 3000)) << active().toStdString();
    EXPECT_LT(secondsUntil("stayWindow", 13000), 0) << "the idle time-out left the setup menu";
    EXPECT_EQ(active(), "setupMenuWindow");
}

// The four tries of the ping test: "(1/4)" at once, then one a second, each
// a ping of the typed address; then the result for the four answers.
TEST_F(GuiFactoryRoad, PingTestCountsFourTriesASecondApart) {
    GT_SKIP_WITHOUT_CHILD_PROCESSES();
    ASSERT_NO_FATAL_FAILURE(startAll());
    ASSERT_EQ(board.act({"ping-answer", "10.0.0.1", "0"}), 0);
    ASSERT_EQ(mw->changeWindow("factoryMenuWindow"), 0);
    ASSERT_TRUE(gt::reveal(factoryRow("Ping Test ")));
    ASSERT_TRUE(gt::tap(factoryRow("Ping Test ")));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "pingWindow"; }, 3000)) << active().toStdString();
    auto *ping = qobject_cast<PingTestWindow *>(mw->getWindow("pingWindow"));
    ASSERT_NE(ping, nullptr);
    ping->ip->setText("010.000.000.001");
    auto *menu = qobject_cast<FactoryMenu *>(mw->getWindow("factoryMenuWindow"));
    QWidget *bar = ping->findChild<TopDepth_3depth *>("top_depth");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(gt::tap(bar->findChild<WidgetButton *>("btn1_layout")));

    // Each text as it first shows, with its time.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<QString, double>> seen;
    ASSERT_TRUE(gt::waitUntil([&] {
        if (menu->progress->isVisible()) {
            QString t = menu->progress->infoText->text();
            if (seen.empty() || seen.back().first != t)
                seen.push_back({t, clock.elapsed() / 1000.0});
        }
        return menu->resultPopup && menu->resultPopup->isVisible();
    }, 12000)) << seen.size();
    EXPECT_EQ(active(), "factoryMenuWindow");
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].first.endsWith(QString("(%1/4)").arg(i + 1))) << seen[i].first.toStdString();
        if (i > 0) {
            double gap = seen[i].second - seen[i - 1].second;
            EXPECT_GE(gap, 0.95);
            EXPECT_LT(gap, 3.0);
        }
    }
    EXPECT_TRUE(seen[1].first.startsWith("PING 시험 중입니다."));
    EXPECT_EQ(menu->resultPopup->infoText->text(), QString("통신상태가 양호합니다.\n(성공 4/시도 4)"));
    EXPECT_FALSE(menu->progress->isVisible());
    int pings = 0;
    for (const std::string &l : board.toolLog())
        pings += l == "ping -c 1 10.0.0.1";
    EXPECT_EQ(pings, 4);
    gt::screenshot(mw, "factoryroad_pingResult");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);
}

}  // namespace
