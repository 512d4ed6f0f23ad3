// The factory menu, the ping screen and the hardware test screens driven
// through a fake term_main: taps and reports in, frames and labels out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "f_iotest.h"
#include "f_ledtest.h"
#include "f_lighttest.h"
#include "f_macregtest.h"
#include "f_memorytest.h"
#include "f_rtctest.h"
#include "f_soundtest.h"
#include "f_vertest.h"
#include "factorymenu.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "pingtestwindow.h"
#include "testsupport.h"
#include "windowform.h"

using gt::frame;

namespace {

using gt::Cmd;

class Factory : public gt::ScreenTest {
  protected:
    Factory() { menuAtStart = false; }

    // What was sent, once `want` has had time to arrive in full.
    std::vector<Cmd> sentAs(const std::vector<Cmd> &want) {
        gt::waitUntil([&] { return sent().size() >= want.size(); }, 3000);
        peer.sync(mw);
        return sent();
    }
    void go(const char *title) {
        if (active() != title) {
            ASSERT_EQ(mw->changeWindow(title), 0) << title;
        }
        quiet();
    }
    // Until the link has been silent for 150 ms: the frames of a switch are in.
    void quiet() {
        int n;
        do {
            n = peer.bytes().size();
            gt::pump(150);
        } while (peer.bytes().size() != n);
    }
    // A menu row's tap as its recogniser reports it (rows scrolled out of
    // the list's view take no synthetic touches).
    void select(QWidget *row) {
        ASSERT_NE(row, nullptr);
        QMetaObject::invokeMethod(row, "selected");
        gt::pump(100);
    }
    void tap(QWidget *w, int waitMs = 300) {
        ASSERT_NE(w, nullptr);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        gt::pump(waitMs);
    }
    // The visible menu rows, in order.
    std::vector<MenuButtonDepth2 *> menuRows() {
        std::vector<MenuButtonDepth2 *> rows;
        auto *menu = screen<FactoryMenu>("factoryMenuWindow");
        for (int i = 0; i < 17; i++)
            if (auto *r = menu->findChild<MenuButtonDepth2 *>(QString("row%1").arg(i)); r && r->isVisible())
                rows.push_back(r);
        return rows;
    }
    MenuButtonDepth2 *menuRow(const QString &text) {
        for (auto *r : screen<FactoryMenu>("factoryMenuWindow")->findChildren<MenuButtonDepth2 *>())
            if (r->property("rowText").toString() == text)
                return r;
        return nullptr;
    }
};

TEST_F(Factory, MenuShowsElevenRowsAndStopsTheFaceOnEveryShow) {
    go("factoryMenuWindow");
    std::vector<QString> texts;
    for (auto *r : menuRows())
        texts.push_back(r->property("rowText").toString());
    std::vector<QString> want = {"Sound ", "Bottom LED ", "Relay/Exit/Tamper/Tof", "Camera ", "Card ",
                                 "Device Info", "RTC ", "MAC ", "Memory ", "Ping Test ", "WatchDog / Initialize "};
    EXPECT_EQ(texts, want);
    std::vector<Cmd> s = sent();
    EXPECT_EQ(std::count(s.begin(), s.end(), Cmd{2028, 0, 0}), 1) << ::testing::PrintToString(s);
    peer.clear();
    select(menuRow("WatchDog / Initialize "));
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4043, 0, 0}}), (std::vector<Cmd>{{4043, 0, 0}}));
    EXPECT_EQ(active(), "factoryMenuWindow");
    EXPECT_TRUE(mw->findChildren<DialogForm *>("rebootPopup").isEmpty());
}

// Each entry: the screen, its show frames, and leaving with its back button:
// the menu's 2028, then the screen's end frames.
TEST_F(Factory, EntriesOpenTheirScreensAndLeaveThroughTheMenu) {
    struct Row {
        const char *text, *title;
        std::vector<Cmd> show, hide;
    } rows[] = {
        {"Sound ", "f_soundTestWindow", {{4010, 3, 100}}, {}},
        {"Bottom LED ", "f_ledTestWindow", {{4012, 0, 0}, {4012, 3, 0}}, {{4012, 1, 0}}},
        {"Relay/Exit/Tamper/Tof", "f_ioTestWindow", {{4014, 0, 0}, {4016, 0, 0}, {4018, 0, 0}},
         {{4014, 1, 0}, {4016, 1, 0}, {4018, 1, 0}}},
        {"Camera ", "f_camTestWindow", {{2011, 1, 0}, {2010, 1, 0}, {4026, 0, 0}, {2030, 0, 0}},
         {{4026, 1, 0}, {2028, 0, 0}}},
        {"Card ", "f_cardTestWindow", {{4029, 0, 0}}, {{4029, 1, 0}}},
        {"Device Info", "f_verTestWindow", {{4031, 0, 0}}, {{4031, 1, 0}}},
        {"RTC ", "f_rtcTestWindow", {{4033, 0, 0}}, {{4033, 1, 0}}},
        {"MAC ", "f_macRegTestWindow", {{4035, 0, 0}}, {{4035, 1, 0}}},
        {"Memory ", "f_memoryTestWindow", {{4037, 0, 0}, {4039, 0, 0}, {4041, 0, 0}},
         {{4037, 1, 0}, {4039, 1, 0}, {4041, 1, 0}}},
    };
    go("factoryMenuWindow");
    for (auto &r : rows) {
        SCOPED_TRACE(r.text);
        peer.clear();
        select(menuRow(r.text));
        EXPECT_EQ(active(), r.title);
        EXPECT_EQ(sentAs(r.show), r.show);
        peer.clear();
        auto *frame = qobject_cast<FactoryFrame *>(mw->getWindow(r.title));
        ASSERT_NE(frame, nullptr);
        frame->prevButtonTouch();
        gt::pump(100);
        EXPECT_EQ(active(), "factoryMenuWindow");
        std::vector<Cmd> want = {{2028, 0, 0}};
        want.insert(want.end(), r.hide.begin(), r.hide.end());
        EXPECT_EQ(sentAs(want), want);
    }
}

// The screens not in the menu list: their own show and hide frames.
TEST_F(Factory, UnlistedScreensStartAndEndTheirTests) {
    struct Row {
        const char *title;
        uint16_t cmd;
    } rows[] = {{"f_pwrTestWindow", 4002}, {"f_tofTestWindow", 4020}, {"f_lightTestWindow", 4022},
                {"f_netTestWindow", 4024}, {"f_lcdTouchTestWindow", 4004}, {"f_lcdPixelTestWindow", 4006}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.title);
        go("factoryMenuWindow");
        peer.clear();
        go(r.title);
        go("factoryMenuWindow");
        EXPECT_EQ(sentAs(std::vector<Cmd>{{r.cmd, 0, 0}, {2028, 0, 0}, {r.cmd, 1, 0}}), (std::vector<Cmd>{{r.cmd, 0, 0}, {2028, 0, 0}, {r.cmd, 1, 0}}));
    }
    peer.clear();
    go("f_lcdTestWindow");
    go("factoryMenuWindow");
    EXPECT_EQ(sentAs(std::vector<Cmd>{{2028, 0, 0}}), (std::vector<Cmd>{{2028, 0, 0}}));
}

TEST_F(Factory, RebootAsksFirst) {
    go("factoryMenuWindow");
    auto *menu = screen<FactoryMenu>("factoryMenuWindow");
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        peer.clear();
        QTimer::singleShot(200, [&] {
            for (auto *d : menu->findChildren<DialogForm *>("rebootPopup"))
                if (d->isVisible())
                    confirm ? d->accept() : d->reject();
        });
        menu->touchReboot();
        gt::pump(100);
        std::vector<Cmd> want;
        if (confirm)
            want.push_back({1958, 0, 0});
        EXPECT_EQ(sentAs(want), want);
    }
}

TEST_F(Factory, PingScreenChecksTheAddress) {
    auto *ping = screen<PingTestWindow>("pingWindow");
    struct Row {
        const char *text;
        int result;
    } rows[] = {{"192.168.0.1", 1}, {"0.0.0.0", 0},  {"0.0.0.1", 1}, {"256.1.1.1", -1},
                {"1.1.1.256", -1},  {"1.2.3.", 0},   {"1.2.3.4", 1}, {"10..1.1", 1}};
    for (auto &r : rows)
        EXPECT_EQ(ping->setIp(r.text), r.result) << r.text;
    // The first visit accepts the initial address.
    go("factoryMenuWindow");
    select(menuRow("Ping Test "));
    EXPECT_EQ(active(), "pingWindow");
    EXPECT_EQ(ping->returnTitle, "factoryMenuWindow");
    EXPECT_EQ(ping->ip->text(), "192.168.0.1");
    // A refusal: sound 203, the popup, the request stays down.
    ping->ip->setText("256.1.1.1");
    peer.clear();
    QTimer::singleShot(300, [&] {
        ASSERT_TRUE(ping->popup);
        EXPECT_TRUE(ping->popup->isVisible());
        EXPECT_EQ(ping->popup->infoText->text().isEmpty(), false);
        ping->popup->reject();
    });
    ping->nextButtonTouch();
    EXPECT_FALSE(ping->startRequest);
    EXPECT_EQ(ping->pingAddress, "256.1.1.1");
    ASSERT_FALSE(peer.answers().empty());
    EXPECT_EQ(peer.answers().back().payload, QByteArray("\xCB\x00", 2));
    // Back starts nothing; an empty group reads as 0 on the next visit.
    ping->ip->setText("10..1.1");
    ping->prevButtonTouch();
    gt::pump(100);
    EXPECT_EQ(active(), "factoryMenuWindow");
    EXPECT_FALSE(ping->startRequest);
    go("pingWindow");
    EXPECT_EQ(ping->ip->text(), "10.0.1.1");
}

// The four-try ping test against the ping stand-in.
TEST_F(Factory, PingTestCountsFourTries) {
    GT_SKIP_WITHOUT_CHILD_PROCESSES();
    auto *ping = screen<PingTestWindow>("pingWindow");
    auto *menu = screen<FactoryMenu>("factoryMenuWindow");
    struct Row {
        const char *name, *typed, *answer, *delay;
        const char *result;
    } rows[] = {
        {"all answered", "010.000.000.001", "10.0.0.1", "0", "통신상태가 양호합니다.\n(성공 4/시도 4)"},
        {"no answer", "10.0.0.2", nullptr, nullptr, "응답이 없습니다.\n통신상태를 확인해 주세요."},
        {"too slow", "10.0.0.3", "10.0.0.3", "300", "응답이 없습니다.\n통신상태를 확인해 주세요."},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.answer) {
            ASSERT_EQ(board.act({"ping-answer", r.answer, r.delay}), 0);
        }
        go("factoryMenuWindow");
        select(menuRow("Ping Test "));
        ASSERT_EQ(active(), "pingWindow");
        ping->ip->setText(r.typed);
        ping->nextButtonTouch();
        gt::pump(50);
        ASSERT_EQ(active(), "factoryMenuWindow");
        EXPECT_FALSE(ping->startRequest);
        EXPECT_TRUE(menu->progress->isVisible());
        EXPECT_TRUE(menu->progress->infoText->text().endsWith("(1/4)"));
        std::vector<QString> seen;
        ASSERT_TRUE(gt::waitUntil([&] {
            QString t = menu->progress->infoText->text();
            if (seen.empty() || seen.back() != t)
                seen.push_back(t);
            return menu->resultPopup && menu->resultPopup->isVisible();
        }, 8000));
        EXPECT_EQ(menu->resultPopup->infoText->text(), QString(r.result));
        ASSERT_GE(seen.size(), 4u);
        EXPECT_TRUE(seen[1].startsWith("PING 시험 중입니다.\n(2/4)"));
        EXPECT_TRUE(seen[3].endsWith("(4/4)"));
        EXPECT_FALSE(menu->progress->isVisible());
        gt::waitUntil([&] { return !menu->resultPopup; }, 3000);
    }
    std::string tools = tt::readFile(board.path("/tmp/board-tools.log"));
    EXPECT_NE(tools.find("ping -c 1 10.0.0.1\n"), std::string::npos) << tools;
    EXPECT_EQ(tools.find("010.000"), std::string::npos);
}

// Reports land on their screens, shown or not.
TEST_F(Factory, ReportsFillTheScreens) {
    auto *sound = screen<f_soundTest>("f_soundTestWindow");
    auto *io = screen<f_ioTest>("f_ioTestWindow");
    auto *light = screen<f_lightTest>("f_lightTestWindow");
    auto *mac = screen<f_macRegTest>("f_macRegTestWindow");
    auto *mem = screen<f_memoryTest>("f_memoryTestWindow");
    go("factoryMenuWindow");
    struct Row {
        QByteArray in;
        std::function<QString()> get;
        QString want;
    } rows[] = {
        {frame(4009, 3, 12), [&] { return sound->statusLabel->text(); }, "Number - No 12"},
        {frame(4017, 3, 0), [&] { return io->exitButtonResult->text(); }, "Press"},
        {frame(4017, 3, 1), [&] { return io->exitButtonResult->text(); }, "Release"},
        {frame(4017, 0, 0), [&] { return io->exitButtonResult->text(); }, "Release"},
        {frame(4019, 3, 1), [&] { return io->tamperResult->text(); }, "Open"},
        {frame(4021, 3, 1, "0123 mm"), [&] { return io->tofResult->text(); }, "Detected"},
        {frame(4023, 3, 255), [&] { return light->levelLabel->text(); }, "Level : 255"},
        {frame(4036, 3, 0, QByteArray("\x00\x1A\x2B\x3C\x4D\x5E", 6)), [&] { return mac->macEdit->text(); },
         "00:1A:2B:3C:4D:5E"},
        {frame(4038, 3, 0), [&] { return plain(mem->emmcLabel->text()); }, "Fail"},
        {frame(4038, 3, 2), [&] { return plain(mem->emmcLabel->text()); }, "Success"},
        {frame(4042, 1, 1), [&] { return plain(mem->usbLabel->text()); }, "Loading..."},
    };
    for (auto &r : rows) {
        deliver(r.in);
        EXPECT_EQ(r.get(), r.want);
    }
    // The distance joins the result after a touch of its row.
    go("f_ioTestWindow");
    tap(io->distanceButton);
    deliver(frame(4021, 3, 1, "0123 mm"));
    EXPECT_EQ(io->tofResult->text(), "Detected( 0123 mm)");
    tap(io->distanceButton);
    // The re-send requests: the LED colour and the relay type.
    peer.clear();
    deliver(frame(4013, 2, 0));
    deliver(frame(4015, 2, 0));
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4012, 3, 0}, {4014, 3, 0}}), (std::vector<Cmd>{{4012, 3, 0}, {4014, 3, 0}}));
}

TEST_F(Factory, SoundLedAndRelaySettings) {
    go("factoryMenuWindow");
    go("f_soundTestWindow");
    auto *sound = screen<f_soundTest>("f_soundTestWindow");
    EXPECT_EQ(sound->volume->getVal(), 100);
    peer.clear();
    sound->volume->pressMinus();
    gt::pump(50);
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4010, 3, 90}}), (std::vector<Cmd>{{4010, 3, 90}}));
    auto *led = screen<f_ledTest>("f_ledTestWindow");
    go("f_ledTestWindow");
    peer.clear();
    led->cardLed->setPressedButton(1);
    led->cardLed->setPressedButton(0);
    led->toggleButton->setPressedButton(1);
    gt::pump(50);
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4012, 3, 3}, {4012, 3, 2}, {4012, 3, 1}}), (std::vector<Cmd>{{4012, 3, 3}, {4012, 3, 2}, {4012, 3, 1}}));
    peer.clear();
    go("factoryMenuWindow");
    go("f_ledTestWindow");
    EXPECT_EQ(sentAs(std::vector<Cmd>{{2028, 0, 0}, {4012, 1, 0}, {4012, 0, 0}, {4012, 3, 1}}), (std::vector<Cmd>{{2028, 0, 0}, {4012, 1, 0}, {4012, 0, 0}, {4012, 3, 1}}));
    auto *io = screen<f_ioTest>("f_ioTestWindow");
    go("f_ioTestWindow");
    peer.clear();
    io->relayType->setPressedButton(1);
    io->relayType->setPressedButton(0);
    gt::pump(50);
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4014, 3, 1}, {4014, 3, 0}}), (std::vector<Cmd>{{4014, 3, 1}, {4014, 3, 0}}));
}

TEST_F(Factory, VersionRowsFromTheSnapshot) {
    struct Row {
        const char *fw;
        uint8_t hw;
        const char *serial;
        QString fwShown, hwShown, serialShown;
    } rows[] = {
        {"1.2.3", 0x10, "SN123", "1.2.3", "V1.0", "SN123"},
        {"a\n\nc", 0x9F, "", "a<br><br>c", "V9.15", ""},
        {"0123456789012345678901234567890123", 0, "ABCDEFGHIJKLMN", "012345678901234567890123456789", "V0.0",
         "ABCDEFGHIJK"},
    };
    auto *ver = screen<f_verTest>("f_verTestWindow");
    for (auto &r : rows) {
        SCOPED_TRACE(r.fw);
        QByteArray menu(380, '\0');
        QByteArray fw(r.fw), serial(r.serial);
        menu.replace(48, qMin(fw.size(), 40), fw.left(40));
        menu[105] = char(r.hw);
        menu.replace(322, qMin(serial.size(), 14), serial.left(14));
        deliver(frame(2908, 0, 0, menu));
        go("f_verTestWindow");
        EXPECT_EQ(ver->fwLabel->text(), "<span style='color : white; font-weight : 500;'>" + r.fwShown + "</span>");
        EXPECT_EQ(plain(ver->hwLabel->text()), r.hwShown);
        EXPECT_EQ(plain(ver->serialLabel->text()), r.serialShown);
        go("factoryMenuWindow");
    }
}

TEST_F(Factory, TouchAndPixelTests) {
    go("f_lcdTestWindow");
    go("f_lcdTouchTestWindow");
    auto *label = mw->getWindow("f_lcdTouchTestWindow")->findChild<QLabel *>("label");
    EXPECT_TRUE(plain(label->text()).endsWith("5"));
    for (const char *b : {"lt", "rt", "c", "c"}) {
        QTest::mouseClick(mw->getWindow("f_lcdTouchTestWindow")->findChild<QWidget *>(b), Qt::LeftButton);
    }
    EXPECT_TRUE(plain(label->text()).endsWith("2"));
    peer.sync(mw);  // the frames of the taps so far are in before the slate is cleared
    peer.clear();
    for (const char *b : {"lb", "rb"})
        QTest::mouseClick(mw->getWindow("f_lcdTouchTestWindow")->findChild<QWidget *>(b), Qt::LeftButton);
    gt::pump(50);
    EXPECT_EQ(active(), "f_lcdTestWindow");
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4004, 1, 0}}), (std::vector<Cmd>{{4004, 1, 0}}));
    go("f_lcdPixelTestWindow");
    WindowForm *px = mw->getWindow("f_lcdPixelTestWindow");
    EXPECT_TRUE(px->styleSheet().contains("#ffffff"));
    QWidget *touch = px->findChild<QWidget *>("widget");
    for (const char *c : {"#ff0000", "#00ff00", "#0000ff", "#000000"}) {
        tap(touch);
        EXPECT_TRUE(px->styleSheet().contains(c)) << c;
    }
    peer.sync(mw);
    peer.clear();
    tap(touch);
    EXPECT_EQ(active(), "f_lcdTestWindow");
    EXPECT_EQ(sentAs(std::vector<Cmd>{{4006, 1, 0}}), (std::vector<Cmd>{{4006, 1, 0}}));
}

// Every factory screen and the ping popups, in both languages.
TEST_F(Factory, Gallery) {
    const char *titles[] = {"factoryMenuWindow", "f_pwrTestWindow", "f_lcdTestWindow", "f_lcdTouchTestWindow",
                            "f_lcdPixelTestWindow", "f_soundTestWindow", "f_ledTestWindow", "f_ioTestWindow",
                            "f_tofTestWindow", "f_lightTestWindow", "f_netTestWindow", "f_camTestWindow",
                            "f_cardTestWindow", "f_verTestWindow", "f_rtcTestWindow", "f_macRegTestWindow",
                            "f_memoryTestWindow", "pingWindow"};
    // The I/O test with its inputs read, the distance shown as the tester turns it on.
    auto reading = [&] {
        mw->factoryTofTest = true;
        deliver(frame(4017, 3, 1), 0);
        deliver(frame(4019, 3, 0), 0);
        deliver(frame(4021, 3, 1, QByteArray("0400 mm")));
    };
    for (const char *t : titles) {
        std::function<void()> prepare;
        if (QString(t) == "f_ioTestWindow")
            prepare = reading;
        EXPECT_EQ(gt::gallery(mw, t, prepare, QString("factory_") + t).size(), 2) << t;
    }
    mw->factoryTofTest = false;
    // The refusal popups: shot while the popup's own loop runs.
    auto *ping = screen<PingTestWindow>("pingWindow");
    for (const char *typed : {"0.0.0.0", "256.1.1.1"}) {
        QString name = QString("pingWindow_") + (typed[0] == '0' ? "range" : "exceeded");
        int language = 0;
        EXPECT_EQ(gt::gallery(mw, "pingWindow", [&] {
            ping->ip->setText(typed);
            QTimer::singleShot(300, [&] {
                gt::screenshot(mw, (language++ ? "en/" : "") + name);
                if (ping->popup)
                    ping->popup->reject();
            });
            ping->nextButtonTouch();
        }, name + "_after").size(), 2);
        EXPECT_EQ(language, 2);
    }
}

} // namespace
