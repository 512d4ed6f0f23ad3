// The network menu driven through a fake term_main and the ping stand-in:
// rows and screen changes, the four-ping test, the link tests and their popups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "networkmenuform.h"
#include "pingtestwindow.h"
#include "testsupport.h"
#include "topmenu.h"
#include "windowform.h"

using gt::frame;

namespace {

const char *const kTitle = "networkMenuWindow";

class NetworkMenu : public gt::ScreenTest {
  protected:
    NetworkMenuForm *menu = nullptr;
    PingTestWindow *ping = nullptr;

    NetworkMenu() { menuAtStart = false; }
    void SetUp() override {
        ScreenTest::SetUp();
        menu = qobject_cast<NetworkMenuForm *>(mw->getWindow(kTitle));
        ping = qobject_cast<PingTestWindow *>(mw->getWindow("pingWindow"));
        ASSERT_TRUE(menu && ping);
        // A snapshot as term_main sends it (Korean, no menu idle timer).
        holdMenu(QByteArray(380, '\0'));
        ASSERT_TRUE(gt::waitUntil([&] { return !script("ListItem_TestingPing").isEmpty(); }, 2000));
    }

    void go(const char *title) {
        // Away first, so the screen is shown anew.
        mw->changeWindow(title == QString("stayWindow") ? kTitle : "stayWindow");
        ASSERT_EQ(mw->changeWindow(title), 0) << title;
        gt::pump(30);
        peer.clear();
    }
    QString script(const char *key) { return mw->getScript(key).script; }
    MenuButtonDepth2 *row(const char *name) { return menu->findChild<MenuButtonDepth2 *>(name); }
    void select(QWidget *w) {
        ASSERT_NE(w, nullptr);
        QMetaObject::invokeMethod(w, "selected");
        gt::pump(50);
    }
    // The visible popups of the screen with that object name, newest last.
    std::vector<DialogForm *> popups(const char *name) {
        std::vector<DialogForm *> out;
        for (DialogForm *d : menu->findChildren<DialogForm *>(name))
            if (d->isVisible())
                out.push_back(d);
        return out;
    }
    QString resultText(int ms) {
        gt::waitUntil([&] { return !popups("networkPopup").empty(); }, ms);
        auto p = popups("networkPopup");
        return p.empty() ? QString("(none)") : p.back()->infoText->text();
    }
    // Sound 203 requests, once `want` of them have had time to arrive.
    int sounds203(int want = 0) {
        auto count = [&] {
            int n = 0;
            for (const gt::Frame &f : peer.frames())
                n += f.cmd == 1908 && f.payload == gt::u16(203);
            return n;
        };
        gt::waitUntil([&] { return count() >= want; }, 1000);
        gt::pump(50);
        return count();
    }
    // The link-test and firmware frames sent.
    std::vector<gt::Cmd> sent() {
        std::vector<gt::Cmd> out;
        for (const gt::Frame &f : peer.answers())
            if (f.cmd == 1989 || f.cmd == 1990)
                out.push_back({f.cmd, f.p1, f.p2});
        return out;
    }
    int pings(const std::string &address) {
        int n = 0;
        for (const std::string &l : board.toolLog())
            n += l == "ping -c 1 " + address;
        return n;
    }
    // The ping row, then the ping screen hands `address` back as confirmed.
    void startPing(const QString &address) {
        go(kTitle);
        select(row("pingRow"));
        ASSERT_EQ(active(), "pingWindow");
        ASSERT_EQ(ping->returnTitle, kTitle);
        ping->pingAddress = address;
        ping->startRequest = true;
        ASSERT_EQ(mw->changeWindow(ping->returnTitle), 0);
    }
    DialogForm *progress() { return menu->findChild<DialogForm *>("pingProgress"); }
    QString progressText(int n) { return script("ListItem_TestingPing").arg(n); }
};

TEST_F(NetworkMenu, RowsLeadToTheirScreens) {
    go(kTitle);
    std::vector<std::string> shown;
    for (MenuButtonDepth2 *r : menu->findChildren<MenuButtonDepth2 *>())
        if (r->isVisible())
            shown.push_back(r->objectName().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"tcpRow", "cloudRow", "pingRow"}));
    EXPECT_TRUE(row("pingRow")->menuTitle->text().contains(script("Button_PingTest")));
    struct {
        const char *how;
        std::function<void()> act;
        const char *to;
    } cases[] = {
        {"tcp row", [&] { select(row("tcpRow")); }, "tcpIpWindow"},
        {"cloud row", [&] { select(row("cloudRow")); }, "cloudWindow"},
        {"back", [&] { emit menu->findChild<TopMenu *>()->leftButtonTouch(); }, "ktrMenuWindow"},
        {"home", [&] { emit menu->findChild<TopMenu *>()->rightButtonTouch(); }, "stayWindow"},
        {"ping row", [&] { select(row("pingRow")); }, "pingWindow"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.how);
        go(kTitle);
        c.act();
        gt::pump(30);
        EXPECT_EQ(active(), c.to);
    }
    // Back from the ping screen without an address: no test.
    ping->prevButtonTouch();
    gt::pump(50);
    EXPECT_EQ(active(), kTitle);
    EXPECT_TRUE(!progress() || !progress()->isVisible());
    EXPECT_TRUE(board.toolLog().empty());
    EXPECT_TRUE(sent().empty());
    for (const char *key : {"TopDepthTitle_Network", "Button_TcpIp", "Button_Cloud", "Button_PingTest",
                            "Button_SwCommunicationState", "Button_DdnsCommunicationTest", "Button_RemoteFwUpgrage",
                            "ListItem_TestingPing", "ListItem_TestingCommunication", "ListItem_TestingDDNS",
                            "ListItem_CommunicationOK", "Error_NoResponse", "ListItem_Cancel",
                            "ListItem_TestingPingCommunicationOK", "ListItem_NoResponseCommunicationNetwork"})
        for (int language : {0, 1}) {
            mw->changeLanguage(language);
            EXPECT_FALSE(script(key).isEmpty()) << key << " " << language;
        }
    mw->changeLanguage(0);
}

// Only the second ping of four is answered: the count goes 1 to 4, the
// result one second after the fourth, and the test is not started again.
TEST_F(NetworkMenu, PingCountsFourAndReportsTheAnswers) {
    GT_SKIP_WITHOUT_CHILD_PROCESSES();
    QElapsedTimer clock;
    clock.start();
    startPing("010.000.000.007");
    ASSERT_TRUE(progress());
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_EQ(progress()->infoText->text(), progressText(1));
    EXPECT_EQ(pings("10.0.0.7"), 1);
    // Everything runs in this thread: the next ping cannot come before the
    // stand-in has been told.
    ASSERT_EQ(board.act({"ping-answer", "10.0.0.7"}), 0);
    QStringList seen{progress()->infoText->text()};
    qint64 fourthAt = 0;
    bool off = false;
    ASSERT_TRUE(gt::waitUntil([&] {
        QString t = progress()->infoText->text();
        if (seen.back() != t) {
            seen << t;
            if (t == progressText(4))
                fourthAt = clock.elapsed();
        }
        if (!off && t == progressText(2)) {
            off = true;
            EXPECT_EQ(board.act({"ping-answer", "10.0.0.7", "off"}), 0);
        }
        return !popups("networkPopup").empty();
    }, 9000));
    qint64 resultAt = clock.elapsed();
    EXPECT_EQ(seen, QStringList({progressText(1), progressText(2), progressText(3), progressText(4)}));
    EXPECT_GE(resultAt - fourthAt, 900);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(resultText(0), script("ListItem_TestingPingCommunicationOK").arg(1));
    EXPECT_EQ(sounds203(), 0);
    EXPECT_EQ(pings("10.0.0.7"), 4);
    EXPECT_EQ(tt::pidOf("ping"), -1);
    // The start request was used up: showing the screen again pings nothing.
    go(kTitle);
    gt::pump(1200);
    EXPECT_EQ(pings("10.0.0.7"), 4);
    EXPECT_FALSE(ping->startRequest);
}

struct Unanswered {
    const char *name, *typed;
    const char *answered, *delay; // what the stand-in answers, and after how long
    int pings;                    // pings started
};

void PrintTo(const Unanswered &u, std::ostream *os) { *os << u.typed; }

class NetworkPing : public NetworkMenu, public ::testing::WithParamInterface<Unanswered> {};

// Nothing answers in time, or the address is not one to ping: "no response"
// with sound 203; a slow ping is ended, a refused address starts no process.
TEST_P(NetworkPing, NoAnswerMeansNoResponse) {
    const Unanswered &c = GetParam();
    if (c.pings > 0)
        GT_SKIP_WITHOUT_CHILD_PROCESSES();
    if (c.answered) {
        ASSERT_EQ(board.act({"ping-answer", c.answered, c.delay}), 0);
    }
    startPing(c.typed);
    EXPECT_EQ(resultText(9000), script("ListItem_NoResponseCommunicationNetwork"));
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(sounds203(1), 1);
    EXPECT_EQ(tt::pidOf("ping"), -1);
    EXPECT_EQ((int)board.toolLog().size(), c.pings);
    EXPECT_EQ(pings(c.typed), c.pings);
}

const Unanswered kUnanswered[] = {
    {"Silent", "10.0.0.2", nullptr, nullptr, 4},
    {"OneSecondLate", "10.0.0.3", "10.0.0.3", "1000", 4},
    {"Negative", "-1.0.0.0", "1.0.0.0", "0", 0},
    {"EmptyPart", "10..1.1", "10.0.1.1", "0", 0},
    {"ThreeParts", "10.0.1", nullptr, nullptr, 0},
    {"AboveRange", "10.0.0.256", nullptr, nullptr, 0},
    {"Option", "10.0.0.1 -f", "10.0.0.1", "0", 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, NetworkPing, ::testing::ValuesIn(kUnanswered),
                         [](const ::testing::TestParamInfo<Unanswered> &i) { return std::string(i.param.name); });

// Without a ping tool the test says "no response" and the screen carries on.
TEST_F(NetworkMenu, MissingPingToolIsLoggedAndSurvived) {
    ASSERT_EQ(unlink(board.path("/bin/ping").c_str()), 0);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "", 1); // nothing but the board's own tools
    testing::internal::CaptureStdout();
    startPing("10.0.0.4");
    QString result = resultText(9000);
    std::string log = testing::internal::GetCapturedStdout();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(result, script("ListItem_NoResponseCommunicationNetwork"));
    EXPECT_NE(log.find("ping: no ping tool"), std::string::npos) << log;
    EXPECT_EQ(active(), kTitle);
}

// The hidden link tests: what they send, and each answer's popup.
TEST_F(NetworkMenu, LinkTestsAndTheirAnswers) {
    struct {
        const char *name, *slot;
        int ddnsUse;
        std::vector<gt::Cmd> sends;
        int p1, p2; // the answer, p1 0 for none
        const char *key;
        int sounds;
        int waitMs;
    } cases[] = {
        {"server up", "testSWLinkTouch", 0, {{1989, 1, 0}}, 1, 0, "ListItem_CommunicationOK", 0, 1500},
        {"server down", "testSWLinkTouch", 0, {{1989, 1, 0}}, 1, 1, "Error_NoResponse", 1, 1500},
        {"ddns up", "testDDNSLinkTouch", 0, {{1989, 2, 0}}, 2, 1, "ListItem_CommunicationOK", 0, 1500},
        {"ddns down", "testDDNSLinkTouch", 0, {{1989, 2, 0}}, 2, 0, "Error_NoResponse", 1, 1500},
        {"ddns unanswered", "testDDNSLinkTouch", 0, {{1989, 2, 0}}, 0, 0, "Error_NoResponse", 1, 4500},
        {"ddns not used", "testDDNSLinkTouch", 1, {}, 0, 0, nullptr, 0, 3500},
        {"unknown kind", "testSWLinkTouch", 0, {{1989, 1, 0}}, 7, 0, nullptr, 0, 1000},
        {"firmware query", "updateFWTouch", 0, {{1990, 1, 0}}, 0, 0, nullptr, 0, 500},
    };
    QByteArray snapshot(380, '\0');
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        snapshot[276] = char(c.ddnsUse);
        holdMenu(snapshot);
        for (DialogForm *d : menu->findChildren<DialogForm *>())
            delete d;
        go(kTitle);
        QMetaObject::invokeMethod(menu, c.slot);
        gt::waitUntil([&] { return sent().size() >= c.sends.size(); }, 2000);
        EXPECT_EQ(sent(), c.sends);
        if (c.p1)
            peer.send(frame(2989, c.p1, c.p2));
        EXPECT_EQ(resultText(c.waitMs), c.key ? script(c.key) : QString("(none)"));
        EXPECT_EQ(sounds203(c.sounds), c.sounds);
    }
    // An answer under another screen reaches no popup.
    go("stayWindow");
    peer.send(frame(2989, 1, 1));
    gt::pump(300);
    EXPECT_TRUE(popups("networkPopup").empty());
    EXPECT_EQ(sounds203(), 0);
}

TEST_F(NetworkMenu, Gallery) {
    EXPECT_EQ(gt::gallery(mw, kTitle, nullptr, "networkMenuWindow_start").size(), 2);
    ASSERT_EQ(board.act({"ping-answer", "10.0.0.8"}), 0);
    auto start = [&] {
        for (DialogForm *d : menu->findChildren<DialogForm *>("networkPopup"))
            delete d;
        ping->pingAddress = "10.0.0.8";
        ping->startRequest = true;
        mw->changeWindow("pingWindow");
        mw->changeWindow(kTitle);
    };
    EXPECT_EQ(gt::gallery(mw, kTitle, start, "networkMenuWindow_ping").size(), 2);
    EXPECT_EQ(gt::gallery(mw, kTitle, [&] {
        start();
        EXPECT_TRUE(gt::waitUntil([&] { return !popups("networkPopup").empty(); }, 9000));
    }, "networkMenuWindow_pingResult").size(), 2);
}

} // namespace
