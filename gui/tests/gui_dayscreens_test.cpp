// The day-to-day screens (boot, standby, live view, result, password and
// customer number) driven through a fake term_main: frames in, frames and
// screens out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextDocumentFragment>

#include "bootingform.h"
#include "dialogform.h"
#include "guitest.h"
#include "inputadminpassword.h"
#include "inputsub.h"
#include "labelbutton.h"
#include "liveview.h"
#include "mainwindow.h"
#include "mealcountform.h"
#include "recognizewindow.h"
#include "armmodeokform.h"
#include "helloform.h"
#include "inoutokform.h"
#include "staywindow.h"
#include "testsupport.h"
#include "textedit.h"
#include "trackingboxform.h"
#include "windowform.h"
#include "workbutton.h"

using gt::frame;
using gt::word;

namespace {

using gt::Cmd;

using gt::u16;

static QByteArray infoRecord(int32_t kind, const char *uid, const char *name) {
    QByteArray r(140, '\0');
    r.replace(0, 4, word(kind));
    r.replace(26, (int)strlen(uid), uid);
    r.replace(122, (int)strlen(name), name);
    return r;
}

class DayScreens : public gt::ScreenTest {
  protected:
    DayScreens() : ScreenTest("day_") {
        menu[152] = 1;
        menu[128] = 3;
        menu[129] = 3;
    }
    // A kit button's tap must be reported.
    bool tap(QWidget *w) {
        if (!w)
            return false;
        EXPECT_TRUE(gt::tap(w));
        return settle(150);
    }
};

// ---- live view -----------------------------------------------------------

TEST_F(DayScreens, TrackingBoxesFollowCountAndIndex) {
    go("liveWindow");
    LiveView *live = screen<LiveView>("liveWindow");
    for (int i = 0; i < 9; i++) {
        live->setTrackingBox(9, i, QRect(10 * i, 10, 50, 50));
    }
    live->setTrackingBox(3, 1, QRect(200, 200, 60, 60));
    for (int i = 3; i < 9; i++)
        EXPECT_FALSE(live->box(i)->isVisible()) << i;
    EXPECT_TRUE(live->box(0)->isVisible());
    EXPECT_EQ(live->box(0)->geometry(), QRect(0, 10, 50, 50));
    EXPECT_EQ(live->box(1)->geometry(), QRect(200, 200, 60, 60));
    live->setTrackingBox(0, 0, QRect(5, 6, 70, 80));
    EXPECT_TRUE(live->box(0)->isVisible());
    for (int i = 1; i < 9; i++)
        EXPECT_FALSE(live->box(i)->isVisible()) << i;
    // An index past the nine boxes changes nothing.
    live->setTrackingBox(9, 9, QRect(1, 1, 2, 2));
    EXPECT_EQ(live->box(0)->geometry(), QRect(5, 6, 70, 80));
}

TEST_F(DayScreens, FaceBoxesComeAndGoWithTheFrames) {
    go("liveWindow");
    LiveView *live = screen<LiveView>("liveWindow");
    auto box = [](int x, int y, int w, int h) {
        QByteArray r(136, '\0');
        r.replace(0, 4, word(x));
        r.replace(4, 4, word(y));
        r.replace(8, 4, word(w));
        r.replace(12, 4, word(h));
        return r;
    };
    deliver(frame(3000, 0, 0, box(50, 60, 100, 120)), 50);
    EXPECT_TRUE(live->box(0)->isVisible());
    EXPECT_EQ(live->box(0)->geometry().x(), 50);
    EXPECT_TRUE(gt::waitUntil([&] { return !live->box(0)->isVisible(); }, 900));
    setMenu(151, 1);
    deliver(frame(3000, 0, 0, box(50, 60, 100, 120)), 50);
    EXPECT_EQ(live->box(0)->geometry().x(), 52);
    deliver(frame(3000, 0, 0, box(50, 60, 49, 120)), 50);
    EXPECT_EQ(live->box(0)->geometry().x(), 50);
    // A short box record is read within what arrived.
    deliver(frame(3000, 0, 0, QByteArray(6, '\x01')), 50);
    EXPECT_EQ(active(), "liveWindow");
}

struct BannerCase {
    const char *name;
    int deviceMode, workMode, attMode;
    const char *date;  // a Wednesday, a Sunday ...
    bool shown;
    const char *text;  // plain text expected in the banner ("" = not checked)
    int enrollY;
};

TEST_F(DayScreens, WorkBannerByModeAndDay) {
    // Windows: weekday in 08:00-09:00, weekday out 18:00-20:00, Saturday in
    // 09:00-10:00, Saturday out 13:00-14:00 (cafeteria: breakfast ... supper).
    const uint8_t w[16] = {8, 0, 9, 0, 18, 0, 20, 0, 9, 0, 10, 0, 13, 0, 14, 0};
    for (int i = 0; i < 16; i++)
        menu[187 + i] = char(w[i]);
    std::vector<BannerCase> cases = {
        {"out on a Wednesday", 0, 2, 0, "2027-01-06 10:00:00", true, "퇴근 18:00 ~ 20:00", 393},
        {"in on a Sunday takes Saturday's", 0, 1, 0, "2027-01-10 10:00:00", true, "출근 09:00 ~ 10:00", 393},
        {"fixed mode sentence", 0, 1, 1, "2027-01-06 10:00:00", true, "출근 모드입니다.", 393},
        {"return", 0, 4, 0, "2027-01-06 10:00:00", true, "복귀 모드입니다.", 393},
        {"lunch", 2, 7, 0, "2027-01-06 10:00:00", true, "중식 18:00 ~ 20:00", 393},
        {"mode 5 hides", 0, 5, 0, "2027-01-06 10:00:00", false, "", 483},
        {"above 9 hides", 2, 10, 0, "2027-01-06 10:00:00", false, "", 483},
        {"none outside cafeteria hides", 0, 0, 0, "2027-01-06 10:00:00", false, "", 483},
        {"none in cafeteria shows closed", 2, 0, 0, "2027-01-06 10:00:00", true, "", 393},
    };
    go("liveWindow");
    LiveView *live = screen<LiveView>("liveWindow");
    for (const BannerCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(board.act({"set-time", c.date}), 0);
        menu[152] = char(c.deviceMode);
        menu[171] = char(c.attMode);
        sendMenu();
        go("stayWindow");
        go("liveWindow");
        live->updateWorkState(c.workMode);
        QWidget *banner = child("liveWindow", "noti_layer");
        EXPECT_EQ(banner->isVisible(), c.shown);
        if (*c.text) {
            EXPECT_EQ(labelText("liveWindow", "noti_text"), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(child("liveWindow", "enrollButton")->y(), c.enrollY);
        if (c.workMode == 7) {
            EXPECT_TRUE(banner->styleSheet().contains("food_noti_lunch.png"));
        }
    }
}

TEST_F(DayScreens, WorkModeReachesAShownLiveViewFromTheDispatcher) {
    menu[152] = 2;
    sendMenu();
    go("liveWindow");
    deliver(frame(2902, 2, 0));
    EXPECT_EQ(mw->getWorkMode(), 7);
    EXPECT_TRUE(child("liveWindow", "noti_layer")->isVisible());
}

struct EnrolCase {
    const char *name;
    int glasses, keyMode, method;
    std::vector<Cmd> before;       // frames after the touch
    bool withAutoId;               // 3030 of 7 arrives
    const char *screen;            // where the enrolment goes
    std::vector<Cmd> after;        // frames after the auto id / on the step
};

TEST_F(DayScreens, EnrolmentFromTheLiveView) {
    std::vector<EnrolCase> cases = {
        {"glasses selection", 0, 0, 1, {{2003, 1, 0}, {2011, 2, 0}, {2010, 0, 0}, {2028, 0, 0}}, false,
         "userEnroll_qualWindow", {}},
        {"automatic key, face", 1, 0, 1, {{2028, 0, 0}, {2037, 0, 0}}, true, "userEnroll_FaceWindow",
         {{2003, 1, 0}, {2011, 2, 0}, {2047, 1, 0}, {1908, 0, 0}}},
        {"automatic key, face or card", 1, 0, 2, {{2028, 0, 0}, {2037, 0, 0}}, true, "userEnroll_cardTagWindow",
         {{2003, 1, 0}, {2011, 2, 0}, {1921, 0, 0}}},
        {"typed key", 1, 1, 1, {{2028, 0, 0}, {2003, 1, 0}, {2010, 0, 0}, {2011, 0, 0}}, false, "userEnroll_IDWindow",
         {}},
    };
    for (const EnrolCase &c : cases) {
        SCOPED_TRACE(c.name);
        menu[162] = char(c.glasses);
        menu[159] = char(c.keyMode);
        menu[166] = char(c.method);
        sendMenu();
        go("stayWindow");
        go("liveWindow");
        peer.clear();
        ASSERT_TRUE(tap(child("liveWindow", "enrollButton")));
        EXPECT_TRUE(sentContains(c.before)) << ::testing::PrintToString(sent());
        EXPECT_TRUE(mw->enrollFromLive);
        if (c.withAutoId) {
            peer.clear();
            deliver(frame(3030, 1, 0, u16(7)));
            uint8_t user[486];
            mw->GetGuiUser(user);
            EXPECT_EQ(QByteArray((char *)user + 6, 16), QByteArray("A0000000007") + QByteArray(5, '\0'));
            EXPECT_EQ(user[1], c.method);
            EXPECT_EQ(user[2], 1);
            EXPECT_TRUE(sentContains(c.after)) << ::testing::PrintToString(sent());
            if (c.method == 1) {
                EXPECT_EQ(soundsOf(6), 1);
            }
        }
        EXPECT_EQ(active(), c.screen);
    }
}

TEST_F(DayScreens, EnrolmentRefusedAtTheUserLimitAndWhenEveryKeyIsUsed) {
    menu[162] = 1;
    menu[159] = 0;
    menu.replace(8, 4, word(10000));
    sendMenu();
    go("liveWindow");
    peer.clear();
    tap(child("liveWindow", "enrollButton"));
    EXPECT_TRUE(popupWithText(script("Error_MaxUsersExcceeded")));
    EXPECT_TRUE(sent().empty()) << ::testing::PrintToString(sent());
    menu.replace(8, 4, word(9999));
    sendMenu();
    peer.clear();
    tap(child("liveWindow", "enrollButton"));
    ASSERT_TRUE(sentContains({{2037, 0, 0}}));
    peer.clear();
    deliver(frame(3030, 1, 0, u16(65535)));
    EXPECT_EQ(active(), "liveWindow");
    EXPECT_TRUE(sent().empty()) << ::testing::PrintToString(sent());
    // A short answer is logged and ignored.
    deliver(frame(3030, 1, 0, QByteArray(1, 5)));
    EXPECT_EQ(active(), "liveWindow");
}

TEST_F(DayScreens, NetworkKeySkipsTheKeyStepOnlyWhileItsEnrolmentRuns) {
    menu[162] = 1;
    menu[159] = 2;
    menu[166] = 2;
    sendMenu();
    uint8_t user[486] = {};
    memcpy(user + 6, "K7Q3M9X", 7);
    mw->SetGuiUser(user);
    go("liveWindow");
    mw->kioskEnrollMode = true;
    mw->kioskEnrollRequest = true;
    peer.clear();
    tap(child("liveWindow", "enrollButton"));
    EXPECT_EQ(active(), "userEnroll_cardTagWindow");
    EXPECT_TRUE(sentContains({{2028, 0, 0}, {2003, 1, 0}, {2011, 2, 0}, {1921, 0, 0}}));
    // Without a running network enrolment the key is typed.
    go("liveWindow");
    mw->kioskEnrollMode = false;
    mw->kioskEnrollRequest = false;
    tap(child("liveWindow", "enrollButton"));
    EXPECT_EQ(active(), "userEnroll_IDWindow");
}

TEST_F(DayScreens, LiveViewReturnsToStandbyWhenIdle) {
    setMenu(128, 0);  // 5 s
    go("liveWindow");
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 6500));
    gt::pump(100);
    std::vector<Cmd> s = sent();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), (Cmd{2010, 0, 0})) << ::testing::PrintToString(s);
}

TEST_F(DayScreens, PictureTapOpensTheCustomerNumber) {
    go("liveWindow");
    peer.clear();
    tap(child("liveWindow", "center_background"));
    EXPECT_EQ(active(), "inputSubWindow");
    EXPECT_TRUE(sentContains({{2011, 0, 0}, {2010, 0, 0}}));
}

TEST_F(DayScreens, MenuButtonAsksForASetPassword) {
    go("liveWindow");
    mw->getWindow("liveWindow")->findChild<QObject *>("top")->metaObject()->invokeMethod(
        mw->getWindow("liveWindow")->findChild<QObject *>("top"), "leftButtonTouch");
    gt::pump(100);
    EXPECT_EQ(active(), "ktrMenuWindow");
    menu.replace(311, 4, "1234");
    sendMenu();
    go("liveWindow");
    QMetaObject::invokeMethod(screen<LiveView>("liveWindow"), "homeButtonTouch");
    gt::pump(100);
    EXPECT_EQ(active(), "InputAdminPassword");
}

// ---- result ---------------------------------------------------------------

struct UserTextCase {
    int regMode, deviceMode;
    const char *text;
    const char *head;    // key of the head text ("" unchanged)
    const char *status;  // key of the status text ("" unchanged)
};

TEST_F(DayScreens, ResultTextsByRegistrationAndDeviceMode) {
    std::vector<UserTextCase> cases = {
        {0, 1, "u1", "Info_Authenticated_TnA_DEMO", "Info_Registered"},
        {0, 1, "", "", ""},
        {1, 0, "u1", "Info_Authenticated_TnA_DEMO", "Info_Authenticated"},
        {1, 2, "", "Info_Authenticated_TnA", "Info_Authenticated"},
        {1, 1, "u1", "Info_Authenticated_TnA_DEMO", "Info_Authenticated"},
        {1, 1, "", "Info_Authenticated_TnA_DEMO", "Info_NoAccessTime"},
    };
    RecognizeWindow *r = screen<RecognizeWindow>("recognizeWindow");
    QLabel *head = child<QLabel>("recognizeWindow", "hide_faceText");
    QLabel *status = child<QLabel>("recognizeWindow", "check_text");
    for (const UserTextCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.regMode << "/" << c.deviceMode << "/" << c.text);
        menu[161] = char(c.regMode);
        menu[152] = char(c.deviceMode);
        sendMenu();
        head->setText("before");
        status->setText("before");
        r->setUserID(c.text);
        auto plain = [](QLabel *l) { return QTextDocumentFragment::fromHtml(l->text()).toPlainText(); };
        QString expectHead = *c.head ? script(c.head).replace("%1", c.text) : QString("before");
        EXPECT_EQ(plain(head), expectHead);
        EXPECT_EQ(plain(status), *c.status ? script(c.status) : QString("before"));
    }
}

TEST_F(DayScreens, AttendanceKeyConfirmsAndReturnsAfterTwoSeconds) {
    menu[152] = 0;
    sendMenu();
    ASSERT_EQ(board.act({"set-time", "2027-03-05 14:07:00"}), 0);
    deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    ASSERT_EQ(active(), "recognizeWindow");
    EXPECT_TRUE(child("recognizeWindow", "inout_button_layout")->isVisible());
    peer.clear();
    // The two seconds run from the key's report, which starts them before this.
    QElapsedTimer t;
    LabelButton *key = child<LabelButton>("recognizeWindow", "outButton");
    ASSERT_NE(key, nullptr);
    auto started = QObject::connect(key, &LabelButton::selected, key, [&t] { t.start(); });
    tap(key);
    QObject::disconnect(started);
    ASSERT_TRUE(t.isValid());
    EXPECT_TRUE(sentContains({{2020, 17, 0}}));
    EXPECT_TRUE(child("recognizeWindow", "completedTnALayout")->isVisible());
    EXPECT_TRUE(labelText("recognizeWindow", "completedTnaText").contains("03/05"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "liveWindow"; }, 3000));
    gt::pump(100);
    EXPECT_GT(t.elapsed(), 1500);
    EXPECT_TRUE(sentContains({{2001, 0, 0}}));
}

TEST_F(DayScreens, MealPaymentCountsAndPays) {
    menu[152] = 2;
    menu[175] = 1;
    sendMenu();
    deliver(frame(2902, 2, 0));  // lunch
    deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    ASSERT_EQ(active(), "recognizeWindow");
    ASSERT_TRUE(child("recognizeWindow", "food_layout")->isVisible());
    EXPECT_TRUE(child("recognizeWindow", "food_count_layout")->isVisible());
    RecognizeWindow *r = screen<RecognizeWindow>("recognizeWindow");
    peer.clear();
    for (int i = 0; i < 6; i++)
        QMetaObject::invokeMethod(r, "payCountPlus");
    EXPECT_EQ(labelText("recognizeWindow", "food_count_field"), "7");
    QMetaObject::invokeMethod(r, "payButtonTouch");
    gt::pump(50);
    std::vector<Cmd> s = sent();
    ASSERT_EQ(s.size(), 7u) << ::testing::PrintToString(s);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(s[i], (Cmd{2020, 35, 0}));
    EXPECT_EQ(s[6], (Cmd{2020, 33, 7}));
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "liveWindow"; }, 6000));
    gt::pump(100);
    EXPECT_TRUE(sentContains({{2001, 0, 0}})) << ::testing::PrintToString(sent());
    for (const Cmd &c : sent())
        EXPECT_FALSE(c.cmd == 2020 && c.p1 == 34);
}

TEST_F(DayScreens, MealCountStaysBetweenOneAndNinetyNine) {
    menu[152] = 2;
    menu[175] = 1;
    sendMenu();
    deliver(frame(2902, 1, 0));
    deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    RecognizeWindow *r = screen<RecognizeWindow>("recognizeWindow");
    peer.clear();
    QMetaObject::invokeMethod(r, "payCountMinus");
    EXPECT_EQ(r->paymentCount(), 1);
    for (int i = 0; i < 120; i++)
        QMetaObject::invokeMethod(r, "payCountPlus");
    EXPECT_EQ(r->paymentCount(), 99);
    gt::pump(50);
    EXPECT_EQ(sent().size(), 121u);
    // Leaving without paying in a meal period: 34 before the release.
    peer.clear();
    QMetaObject::invokeMethod(r, "cancelButtonTouch");
    gt::pump(100);
    EXPECT_EQ(active(), "stayWindow");
    EXPECT_TRUE(sentContains({{2020, 34, 0}, {2001, 0, 0}})) << ::testing::PrintToString(sent());
}

TEST_F(DayScreens, MealWithoutRepeatsPaysOneAndOutsideAPeriodShowsTheStatus) {
    menu[152] = 2;
    menu[175] = 0;
    sendMenu();
    deliver(frame(2902, 3, 0));
    deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    EXPECT_FALSE(child("recognizeWindow", "food_count_layout")->isVisible());
    peer.clear();
    QMetaObject::invokeMethod(screen<RecognizeWindow>("recognizeWindow"), "payButtonTouch");
    gt::pump(50);
    EXPECT_TRUE(sentContains({{2020, 32, 1}}));
    // Work mode 0 in cafeteria: the status panel only, no 34 on the way out.
    go("liveWindow");
    deliver(frame(2902, 0, 0));
    deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    EXPECT_FALSE(child("recognizeWindow", "food_layout")->isVisible());
    EXPECT_TRUE(child("recognizeWindow", "check_layout")->isVisible());
    peer.clear();
    go("liveWindow");
    for (const Cmd &c : sent())
        EXPECT_FALSE(c.cmd == 2020 && c.p1 == 34);
}

TEST_F(DayScreens, UntouchedResultReturnsAfterThreeSecondsAndAdminsGetTheMenu) {
    peer.send(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
    ASSERT_TRUE(peer.sync(mw));
    // The screen's time runs from before here.
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(active(), "recognizeWindow");
    QWidget *menuButton = child("recognizeWindow", "top")->findChild<QWidget *>("leftButton");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_FALSE(menuButton->isVisible());
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "liveWindow"; }, 4500));
    EXPECT_GT(t.elapsed(), 2500);
    deliver(frame(3010, 0, 1, infoRecord(2, "9", "Admin")));
    EXPECT_TRUE(menuButton->isVisible());
    setMenu(112, 1);
    deliver(frame(3010, 0, 2, infoRecord(2, "9", "Admin")));
    EXPECT_FALSE(child("recognizeWindow", "hide_faceImg")->isVisible());
}

// ---- standby --------------------------------------------------------------

TEST_F(DayScreens, StandbyClockReadsTwelveHours) {
    struct {
        const char *at, *marker, *time;
    } cases[] = {{"2027-01-06 00:30:00", "AM", "12:30"}, {"2027-01-06 12:05:00", "PM", "12:05"},
                 {"2027-01-06 23:59:00", "PM", "11:59"}, {"2027-01-06 15:07:00", "PM", "03:07"}};
    QLabel *clock = child<QLabel>("stayWindow", "stay_clock");
    for (auto &c : cases) {
        ASSERT_EQ(board.act({"set-time", c.at}), 0);
        ASSERT_TRUE(gt::waitUntil([&] { return clock->text().endsWith(c.time); }, 1500)) << c.at << clock->text().toStdString();
        EXPECT_EQ(clock->text(), QString(c.marker) + "\n" + c.time);
    }
}

TEST_F(DayScreens, StandbyTouchWakesTowardsTheLiveView) {
    go("liveWindow");
    go("stayWindow");
    peer.clear();
    tap(child("stayWindow", "center"));
    EXPECT_EQ(soundsOf(201), 1);
    EXPECT_TRUE(sentContains({{1908, 0, 0}, {2011, 1, 0}, {2010, 1, 0}, {2030, 0, 0}, {2035, 1, 0}}))
        << ::testing::PrintToString(sent());
    peer.clear();
    deliver(frame(3028, 0, 0), 400);
    EXPECT_EQ(active(), "liveWindow");
    // The new screen's show runs before the old one's hide.
    std::vector<Cmd> s = sent();
    auto close = std::find(s.begin(), s.end(), Cmd{1905, 1, 0});
    auto hide = std::find(s.begin(), s.end(), Cmd{2030, 0, 0});
    ASSERT_NE(close, s.end());
    ASSERT_NE(hide, s.end());
    EXPECT_LT(close - s.begin(), hide - s.begin()) << ::testing::PrintToString(s);
}

TEST_F(DayScreens, StandbyShowsSwitchOffAndSleepsTheLcd) {
    go("liveWindow");
    setMenu(129, 0);  // 5 s
    peer.clear();
    go("stayWindow");
    EXPECT_TRUE(sentContains({{2003, 0, 0}, {2011, 0, 0}, {2010, 0, 0}, {1905, 1, 0}})) << ::testing::PrintToString(sent());
    ASSERT_TRUE(gt::waitUntil([&] { return sentContains({{2035, 0, 0}}); }, 6500));
    EXPECT_EQ(active(), "stayWindow");
    peer.clear();
    deliver(frame(3011, 1, 0));
    EXPECT_EQ(sent(), (std::vector<Cmd>{{2011, 1, 0}, {2010, 1, 0}}));
}

// ---- boot -----------------------------------------------------------------

struct BootCase {
    const char *name;
    int admins;
    bool ok, fail;
    const char *screen;
};

TEST_F(DayScreens, BootEndsByAdministratorStateAndReportsUpgrades) {
    std::vector<BootCase> cases = {
        {"never set: setup menu", 0, false, false, "setupMenuWindow"},
        {"none: standby", 1, false, false, "stayWindow"},
        {"some, upgrade done", 2, true, false, "stayWindow"},
        {"upgrade failed", 2, false, true, "stayWindow"},
        {"both markers", 2, true, true, "stayWindow"},
    };
    menu.replace(48, 6, QByteArray("V1.2.3"));
    BootingForm *boot = screen<BootingForm>("bootWindow");
    for (const BootCase &c : cases) {
        SCOPED_TRACE(c.name);
        setMenu(2, (uint8_t)c.admins);
        if (c.ok)
            tt::writeFile(board.path("/mnt/data/fw_upgrade_ok"), "");
        if (c.fail)
            tt::writeFile(board.path("/mnt/data/fw_upgrade_fail"), "");
        go("liveWindow");
        go("bootWindow");
        peer.clear();
        ASSERT_TRUE(gt::waitUntil([&] { return active() != "bootWindow"; }, 6500));
        EXPECT_EQ(active(), c.screen);
        if (c.admins == 0) {
            EXPECT_TRUE(gt::waitUntil([&] { return sentContains({{2011, 0, 0}, {2003, 1, 0}, {2010, 0, 0}}); }, 2000))
                << ::testing::PrintToString(sent());
        }
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/fw_upgrade_ok")));
        EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/fw_upgrade_fail")));
        if (c.fail) {
            EXPECT_TRUE(popupWithText(script("ListItem_FwUpgradeFailed")));
        } else if (c.ok) {
            EXPECT_TRUE(popupWithText("V1.2.3"));
        }
        if (c.ok || c.fail)
            gt::screenshot(mw, QString("day_boot_popup_%1").arg(c.fail ? "fail" : "ok"));
        EXPECT_EQ(boot->upgradePopup() != nullptr, c.ok || c.fail);
        gt::waitUntil([&] { return !popupWithText(""); }, 6000);
    }
}

// ---- password and customer number -----------------------------------------

TEST_F(DayScreens, PasswordMustMatchExactly) {
    struct {
        const char *stored, *typed;
        bool opens;
    } cases[] = {{"1234", "1234", true}, {"1234", "1234 ", false}, {"1234", "", false}, {"abcd", "ABCD", false},
                 {"abcd", "abcd", true}};
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.typed);
        menu.replace(311, 11, QByteArray(11, '\0'));
        menu.replace(311, (int)strlen(c.stored), c.stored);
        sendMenu();
        go("stayWindow");
        go("InputAdminPassword");
        peer.clear();
        child<QLineEdit>("InputAdminPassword", "uid")->setText(c.typed);
        QMetaObject::invokeMethod(screen<InputAdminPassword>("InputAdminPassword"), "nextButtonTouch");
        gt::pump(50);
        EXPECT_EQ(active() == "ktrMenuWindow", c.opens);
        EXPECT_EQ(soundsOf(203), c.opens ? 0 : 1);
    }
}

TEST_F(DayScreens, PasswordScreenTimesOutToStandby) {
    go("InputAdminPassword");
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 11500));
    gt::pump(100);
    EXPECT_TRUE(sentContains({{1905, 1, 0}}));
}

TEST_F(DayScreens, CustomerNumberLengthsAndAnswers) {
    struct {
        const char *typed;
        bool sent;
    } cases[] = {{"12345", false}, {"001234", true}, {"12345678901", true}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.typed);
        go("stayWindow");
        go("inputSubWindow");
        peer.clear();
        child<QLineEdit>("inputSubWindow", "uid")->setText(c.typed);
        QMetaObject::invokeMethod(screen<InputSub>("inputSubWindow"), "nextButtonTouch");
        gt::pump(50);
        bool found = false;
        for (const gt::Frame &f : sentFrames())
            if (f.cmd == 2027) {
                found = true;
                EXPECT_EQ(f.payload, QByteArray(c.typed));
            }
        EXPECT_EQ(found, c.sent);
        if (!c.sent) {
            EXPECT_EQ(soundsOf(203), 1);
            EXPECT_TRUE(popupWithText(script("Error_EnterEleven")));
        }
    }
    deliver(frame(3023, 1, 0));
    EXPECT_TRUE(popupWithText(script("ListItem_UnregisteredID")));
    EXPECT_EQ(active(), "inputSubWindow");
    EXPECT_EQ(mw->getState1N1(), 0);
    peer.clear();
    deliver(frame(3023, 0, 1));
    EXPECT_EQ(active(), "liveWindow");
    EXPECT_FALSE(child("liveWindow", "buttonLayout")->isVisible());
    peer.clear();
    go("stayWindow");
    EXPECT_TRUE(sentContains({{2028, 0, 0}}));
}

TEST_F(DayScreens, CustomerNumberHomeWakesTheCameraOnTheWayOut) {
    go("inputSubWindow");
    peer.clear();
    QMetaObject::invokeMethod(screen<InputSub>("inputSubWindow"), "homeButtonTouch");
    gt::pump(50);
    EXPECT_EQ(active(), "stayWindow");
    std::vector<Cmd> s = sent();
    // Standby's show switches off, then the screen left switches on again.
    EXPECT_TRUE(sentContains({{2003, 0, 0}, {2011, 0, 0}, {2010, 0, 0}, {1905, 1, 0}})) << ::testing::PrintToString(s);
    EXPECT_TRUE(sentContains({{2011, 1, 0}, {2010, 1, 0}, {2003, 0, 0}})) << ::testing::PrintToString(s);
}

// ---- forms nothing shows ---------------------------------------------------

TEST_F(DayScreens, MealPopupClosesAfterItsTimeOrAScreenChange) {
    auto *popup = new MealCountForm(mw, 1000);
    popup->show();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(gt::waitUntil([&] { return !popup->isVisible(); }, 3000));
    EXPECT_GT(t.elapsed(), 1200);
    EXPECT_LT(t.elapsed(), 2000);
    auto *stays = new MealCountForm(mw, 0);
    stays->checkWindowChange(true);
    stays->setbreakfastText("조식");
    stays->setbreakfast_countText("3");
    stays->show();
    gt::pump(200);
    gt::screenshot(stays, "MealCountForm");
    EXPECT_TRUE(stays->isVisible());
    go("liveWindow");
    EXPECT_TRUE(gt::waitUntil([&] { return !stays->isVisible(); }, 1000));
    stays->setDisableBackground(true);
    stays->setDisableBackground(false);
    EXPECT_FALSE(stays->findChild<QLabel *>("background")->isVisibleTo(stays));
}

TEST_F(DayScreens, SmallFormsGoWithTheirParent) {
    QPointer<QWidget> parent = new QWidget;
    QPointer<QWidget> a = new InOutOkForm(parent);
    QPointer<QWidget> b = new ArmModeOkForm(parent);
    QPointer<QWidget> c = new WorkButton(parent);
    QPointer<QWidget> d = new HelloForm(parent);
    QPointer<TrackingBoxForm> e = new TrackingBoxForm(parent);
    EXPECT_EQ(c->objectName(), "WorkButton");
    EXPECT_EQ(c->size(), QSize(240, 320));
    e->visibleFail(true);
    EXPECT_TRUE(e->label->text().isEmpty());
    delete parent;
    EXPECT_TRUE(a.isNull() && b.isNull() && c.isNull() && d.isNull() && e.isNull());
}

TEST_F(DayScreens, GreetingFormStaysHidden) {
    for (int i = 0; i < 3; i++) {
        deliver(frame(3010, 0, 2, infoRecord(1, "1001", "Kim")));
        HelloForm *h = mw->getWindow("recognizeWindow")->findChild<HelloForm *>();
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->isVisible());
        go("liveWindow");
    }
}

// Each screen in a typical state, in both languages, for a person to judge.
TEST_F(DayScreens, GalleryOfTheDayScreens) {
    noShot();  // its shots are the gallery's own
    QDir().mkpath(QString(GUI_SHOT_DIR) + "/day/en");
    // Each shot held to the gallery's assertions.
    auto shot = [&](const QString &name) {
        gt::screenshot(mw, name);
        for (const QString &fault : gt::screenFaults(mw))
            ADD_FAILURE() << qPrintable(name) << ": " << qPrintable(fault);
    };
    const uint8_t w[16] = {8, 0, 9, 0, 18, 0, 20, 0, 9, 0, 10, 0, 13, 0, 14, 0};
    for (int i = 0; i < 16; i++)
        menu[187 + i] = char(w[i]);
    ASSERT_EQ(board.act({"set-time", "2027-01-06 18:30:00"}), 0);
    for (int lang = 0; lang < 2; lang++) {
        QString dir = lang == 0 ? "day/" : "day/en/";
        menu[155] = char(lang);
        menu[152] = 0;
        menu[161] = 0;
        sendMenu();
        go("stayWindow");
        gt::pump(600);
        shot(dir + "stayWindow");
        go("liveWindow");
        deliver(frame(2902, 2, 0));
        QByteArray box(136, '\0');
        box.replace(0, 4, word(130));
        box.replace(4, 4, word(120));
        box.replace(8, 4, word(220));
        box.replace(12, 4, word(240));
        deliver(frame(3000, 0, 0, box), 50);
        shot(dir + "liveWindow");
        deliver(frame(3010, 0, 2, infoRecord(1, "1001", "Kim")));
        shot(dir + "recognizeWindow");
        QMetaObject::invokeMethod(screen<RecognizeWindow>("recognizeWindow"), "inButtonTouch");
        gt::pump(100);
        shot(dir + "recognizeWindow_done");
        menu[152] = 2;
        menu[175] = 1;
        sendMenu();
        go("liveWindow");
        deliver(frame(2902, 3, 0));
        shot(dir + "liveWindow_meal");
        deliver(frame(3010, 0, 1, infoRecord(1, "1001", "Kim")));
        QMetaObject::invokeMethod(screen<RecognizeWindow>("recognizeWindow"), "payCountPlus");
        gt::pump(100);
        shot(dir + "recognizeWindow_meal");
        go("InputAdminPassword");
        child<QLineEdit>("InputAdminPassword", "uid")->setText("1234");
        gt::pump(100);
        shot(dir + "InputAdminPassword");
        go("inputSubWindow");
        gt::pump(100);
        shot(dir + "inputSubWindow");
        tt::writeFile(board.path("/mnt/data/fw_upgrade_ok"), "");
        menu.replace(48, 6, QByteArray("V1.2.3"));
        sendMenu();
        go("bootWindow");
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 6500));
        gt::pump(200);
        shot(dir + "bootWindow_report");
        gt::waitUntil([&] { return !popupWithText(""); }, 6000);
    }
}

} // namespace
