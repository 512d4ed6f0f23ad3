// The enrolment screens (method, level, key, card, face, card re-registration,
// user menu) and their small widgets, driven through a fake term_main.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMovie>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

#include "animationplaywidget.h"
#include "dialogform.h"
#include "guitest.h"
#include "mainbutton.h"
#include "mainwindow.h"
#include "menubutton.h"
#include "menubuttondepth2.h"
#include "restclass.h"
#include "stepbar.h"
#include "testsupport.h"
#include "textedit.h"
#include "texteditbutton.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topguideinfo.h"
#include "topmenu.h"
#include "userenroll_cardtag.h"
#include "userenroll_face.h"
#include "userenroll_qualification.h"
#include "userenroll_recardtag.h"
#include "user_reg.h"
#include "user_reg_card.h"
#include "usergroupinfo.h"
#include "usermenuform.h"
#include "usersearch_userinfo.h"
#include "widgetbutton.h"

using gt::frame;

namespace {

using gt::Cmd;

using gt::u16;

// The 136-byte finished result with a photo name at byte 40.
QByteArray faceResult(const char *photo) {
    QByteArray r(136, '\0');
    r.replace(40, (int)strlen(photo), photo);
    return r;
}

class EnrolSteps : public gt::ScreenTest {
  protected:
    EnrolSteps() : ScreenTest("enrol_") {
        menu[124] = 3;  // no menu time-out
        menu[161] = 1;  // self-enrolment off
        menu[159] = 1;  // typed keys
    }
    void setUser(uint8_t method, uint8_t glasses = 0, const char *uid = "100001", uint8_t level = 0) {
        uint8_t user[486] = {0};
        user[0] = level;
        user[1] = method;
        user[3] = glasses;
        memcpy(user + 6, uid, strlen(uid));
        mw->SetGuiUser(user);
    }
    QByteArray shellUser() {
        uint8_t user[486];
        mw->GetGuiUser(user);
        return QByteArray((const char *)user, 486);
    }
    // Every screen shown afresh.
    void go(const char *title) { goFresh(title); }
    // Held a moment, as a finger is: the scrolling lists pass a press on
    // only after 100 ms without a drag.
    bool tap(QWidget *w, int settle = 300) { return ScreenTest::tap(w, std::max(settle - 150, 50), 150); }
    // A tap on a row of a scrolling list; the list's scroller keeps synthetic
    // presses to itself offscreen, so the row's tap signal stands in.
    bool select(QWidget *w) {
        if (!w || !QMetaObject::invokeMethod(w, "selected"))
            return false;
        return settle(100);
    }
    WidgetButton *backArrow(const char *title) {
        return child<TopMenu>(title, "top")->findChild<WidgetButton *>("leftButton");
    }
};

// ---- widgets ---------------------------------------------------------------

TEST(EnrolWidgets, StepBarColoursItsCells) {
    gt::app();
    StepBar bar;
    bar.setMaximumStep(4);
    struct Case {
        int step;
        const char *colours[4];
    } cases[] = {
        {1, {"#73bfff", "#333c4e", "#333c4e", "#333c4e"}},
        {3, {"#748eb2", "#748eb2", "#73bfff", "#333c4e"}},
        {0, {"#333c4e", "#333c4e", "#333c4e", "#333c4e"}},
        {9, {"#748eb2", "#748eb2", "#748eb2", "#748eb2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        bar.setNowStep(c.step);
        for (int i = 0; i < 4; i++) {
            QWidget *cell = bar.findChild<QWidget *>(QString("cell_%1").arg(i));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->styleSheet(), QString("#cell_%1{background : %2;}").arg(i).arg(c.colours[i]));
        }
    }
    bar.setMaximumStep(4);
    gt::pump(10);  // the old cells go at once, not later
    EXPECT_EQ(bar.findChildren<QWidget *>(QRegularExpression("^cell_")).size(), 4);
    EXPECT_EQ(bar.findChild<QWidget *>("cell_4"), nullptr);
    EXPECT_EQ(bar.findChild<QWidget *>("cell_0")->styleSheet(), "background : #333c4e;");
    bar.setMaximumStep(0);
    EXPECT_TRUE(bar.findChildren<QWidget *>(QRegularExpression("^cell_")).isEmpty());
}

TEST(EnrolWidgets, TextEditButtonReportsEveryReleaseAndSelectsNothing) {
    gt::app();
    TextEditButton b;
    b.setPlainText("some text to select");
    b.resize(200, 60);
    b.show();
    QSignalSpy spy(&b, SIGNAL(press()));
    for (int i = 0; i < 2; i++) {
        QTest::mousePress(b.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
        QTest::mouseMove(b.viewport(), QPoint(150, 20));
        QTest::mouseRelease(b.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    }
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(b.textCursor().hasSelection());
    TopGuideInfo guide;
    EXPECT_EQ(guide.findChild<QWidget *>("step_cell_04")->styleSheet(), "background : #73bfff;");
}

class Animation : public ::testing::Test {
  protected:
    QString folder(const QStringList &names) {
        QString d = dir.path() + QString("/f%1").arg(n++);
        QDir().mkpath(d);
        int shade = 10;
        for (const QString &name : names) {
            QImage img(4, 4, QImage::Format_RGB32);
            img.fill(QColor(shade, 0, 0));
            shade += 40;
            img.save(d + "/" + name);
        }
        return d;
    }
    QTemporaryDir dir;
    int n = 0;
};

TEST_F(Animation, PlaysInNameOrderAndStopsOnTheLastFrame) {
    gt::app();
    AnimationPlayWidget w;
    QSignalSpy loops(&w, SIGNAL(loopEnd()));
    QSignalSpy ends(&w, SIGNAL(PlayEnd()));
    // A, b, c: the name order without regard to case.
    ASSERT_EQ(w.setInitialize(folder({"b.png", "A.png", "c.png"}), 1, 100, false), 0);
    QLabel *image = w.findChild<QLabel *>("image");
    auto red = [&] {
        QPixmap p = image->pixmap(Qt::ReturnByValue);
        return p.isNull() ? -1 : p.toImage().pixelColor(0, 0).red();
    };
    EXPECT_EQ(red(), 50) << "A first";
    w.Start();
    std::vector<int> seen;
    ASSERT_TRUE(gt::waitUntil([&] {
        if (seen.empty() || seen.back() != red())
            seen.push_back(red());
        return ends.count() == 1;
    }, 2000));
    EXPECT_EQ(seen, (std::vector<int>{50, 10, 90})) << "A, b, c";
    EXPECT_EQ(loops.count(), 1);
    EXPECT_FALSE(w.isPlaying());
    EXPECT_EQ(red(), 90) << "the last frame stays";

    // No pass at all: the end alone.
    ASSERT_EQ(w.setInitialize(folder({"x.png", "y.png"}), 0, 50, true), 0);
    loops.clear();
    ends.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return ends.count() == 1; }, 1000));
    EXPECT_EQ(loops.count(), 0);
    EXPECT_EQ(w.shownFrame(), 0);

    // An empty folder: nothing to play, and a later show survives.
    EXPECT_EQ(w.setInitialize(folder({}), -1, 20, true), 1);
    EXPECT_EQ(w.setInitialize(dir.path() + "/missing", -1, 20, true), 1);
    ends.clear();
    EXPECT_EQ(w.Start(), 1) << "nothing to start";
    w.show();
    EXPECT_FALSE(w.isPlaying()) << "a show starts nothing either";
    gt::pump(100);
    EXPECT_FALSE(w.isPlaying());
    EXPECT_EQ(ends.count(), 0);
}

// ---- method and user menu --------------------------------------------------

TEST_F(EnrolSteps, MethodScreenLeadsToTheLevelScreenWithTheMethod) {
    mw->kioskEnrollMode = true;
    go("userEnrollMenuWindow");
    EXPECT_FALSE(mw->kioskEnrollMode);
    const char *order[] = {"faceOnly", "cardOnly", "faceOrCard", "faceAndCard", "faceAndID"};
    int y = -1;
    for (const char *name : order) {
        MenuButtonDepth2 *row = child<MenuButtonDepth2>("userEnrollMenuWindow", name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_GT(row->mapTo(mw, QPoint(0, 0)).y(), y) << name;
        y = row->mapTo(mw, QPoint(0, 0)).y();
    }
    EXPECT_EQ(plain(child<MenuButtonDepth2>("userEnrollMenuWindow", "faceOnly")->menuTitle->text()),
              script("Button_AuthFaceOnly"));
    setUser(0);
    ASSERT_TRUE(select(child("userEnrollMenuWindow", "faceAndCard")));
    ASSERT_EQ(active(), "userEnroll_qualWindow");
    auto *q = screen<UserEnroll_Qualification>("userEnroll_qualWindow");
    EXPECT_EQ(q->record()[1], 3);
    EXPECT_TRUE(child("userEnroll_qualWindow", "levelRow")->isVisible());
    EXPECT_TRUE(child("userEnroll_qualWindow", "glassesRow")->isVisible());
    EXPECT_FALSE(child("userEnroll_qualWindow", "inoutRow")->isVisible());

    // Back always leads to the user menu, whatever the settings.
    setMenu(161, 0);
    mw->enrollFromLive = true;
    go("userEnrollMenuWindow");
    ASSERT_TRUE(tap(backArrow("userEnrollMenuWindow"), 500));
    EXPECT_EQ(active(), "userMenuWindow");
}

TEST_F(EnrolSteps, UserMenuButtonsAndBack) {
    struct Case {
        const char *button, *next;
    } cases[] = {{"regButton", "userEnrollMenuWindow"},
                 {"searchButton", "user_searchWindow"},
                 {"groupButton", "userGroupInfoWindow"},
                 {"logButton", "info_logSearchWindow"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        mw->kioskEnrollMode = true;
        go("userMenuWindow");
        EXPECT_FALSE(mw->kioskEnrollMode);
        EXPECT_EQ(plain(child<MenuButtonDepth2>("userMenuWindow", "regButton")->menuTitle->text()),
                  script("Button_UserEnroll"));
        ASSERT_TRUE(select(child("userMenuWindow", c.button)));
        EXPECT_EQ(active(), c.next);
    }
    go("userMenuWindow");
    ASSERT_TRUE(tap(backArrow("userMenuWindow"), 500));
    EXPECT_EQ(active(), "ktrMenuWindow");
    EXPECT_TRUE(sent().empty() || sentOf({1920, 1921, 1922}).empty());
}

// Group deletions and their reports are the group screen's (reported once
// term_main confirms them), tested with the user search screens.
TEST_F(EnrolSteps, DetailsScreenAddsAMethod) {
    setUser(0);
    go("userSearch_InfoWindow");
    screen<UserSearch_userInfo>("userSearch_InfoWindow")->moveEnrollMode(2);
    EXPECT_EQ(active(), "userEnroll_qualWindow");
    EXPECT_EQ(screen<UserEnroll_Qualification>("userEnroll_qualWindow")->record()[1], 2);
}

// ---- level screen ----------------------------------------------------------

TEST_F(EnrolSteps, LevelScreenRowsAndMethodByMode) {
    struct Case {
        int mode;
        bool level, glasses;
        uint8_t method;
    } cases[] = {{0, true, false, 0}, {1, true, true, 1}, {2, true, true, 2},
                 {3, true, true, 3},  {4, true, true, 4}, {5, false, true, 2}};
    setMenu(166, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        setUser(1);
        go("userEnroll_qualWindow");
        auto *q = screen<UserEnroll_Qualification>("userEnroll_qualWindow");
        q->setEnrollMode(c.mode);
        gt::pump(20);
        EXPECT_EQ(child("userEnroll_qualWindow", "levelRow")->isVisible(), c.level);
        EXPECT_EQ(child("userEnroll_qualWindow", "glassesRow")->isVisible(), c.glasses);
        EXPECT_FALSE(child("userEnroll_qualWindow", "inoutRow")->isVisible());
        EXPECT_EQ(q->record()[1], c.method);
    }
}

TEST_F(EnrolSteps, LevelScreenKeepsTheUserLimitAndLocksTheFirstAdministrator) {
    for (int users : {9999, 10000}) {
        SCOPED_TRACE(users);
        menu.replace(8, 4, gt::word(users));
        sendMenu();
        setUser(0);
        go("userEnroll_qualWindow");
        screen<UserEnroll_Qualification>("userEnroll_qualWindow")->setEnrollMode(0);
        peer.clear();
        screen<UserEnroll_Qualification>("userEnroll_qualWindow")->nextButtonTouch();
        gt::pump(100);
        if (users == 9999) {
            EXPECT_EQ(active(), "userEnroll_IDWindow");
        } else {
            EXPECT_EQ(active(), "userEnroll_qualWindow");
            EXPECT_NE(popupHolding(script("Error_MaxUsersExcceeded")), nullptr);
            EXPECT_TRUE(sent().empty()) << ::testing::PrintToString(sent());
        }
    }
    menu.replace(8, 4, gt::word(3));
    menu[2] = 1;  // no administrator yet
    sendMenu();
    go("userEnroll_qualWindow");
    ToggleButton *level = child<ToggleButton>("userEnroll_qualWindow", "levelRowToggle");
    EXPECT_EQ(level->getPressedButton(), 1);
    tap(level->left);
    EXPECT_EQ(level->getPressedButton(), 1) << "locked while self-enrolment is off";
    screen<UserEnroll_Qualification>("userEnroll_qualWindow")->setEnrollMode(1);
    screen<UserEnroll_Qualification>("userEnroll_qualWindow")->nextButtonTouch();
    EXPECT_EQ(shellUser()[0], 1) << "the first user is an administrator";
}

TEST_F(EnrolSteps, SelfEnrolmentWithAnAutomaticKey) {
    for (uint8_t method : {1, 2}) {
        SCOPED_TRACE(method);
        menu[159] = 0;
        menu[166] = char(method);
        sendMenu();
        setUser(0, 0, "old");
        go("userEnroll_qualWindow");
        screen<UserEnroll_Qualification>("userEnroll_qualWindow")->setEnrollMode(5);
        peer.clear();
        ASSERT_TRUE(tap(child<TopDepth_3depth>("userEnroll_qualWindow", "top_depth")
                            ->findChild<WidgetButton *>("btn1_layout")));
        EXPECT_EQ(sent(), (std::vector<Cmd>{{2037, 0, 0}}));
        EXPECT_EQ(active(), "userEnroll_qualWindow");
        peer.clear();
        deliver(frame(3030, 0, 0, u16(7)));
        EXPECT_EQ(shellUser().mid(6, 16), QByteArray("A0000000007") + QByteArray(5, '\0'));
        if (method == 1) {
            EXPECT_EQ(active(), "userEnroll_FaceWindow");
            EXPECT_EQ(sentOf({2010, 1908, 1921}), (std::vector<Cmd>{{2010, 1, 1}, {1908, 0, 0}}));
            EXPECT_EQ(soundsOf(6), 1);
        } else {
            EXPECT_EQ(active(), "userEnroll_cardTagWindow");
            EXPECT_EQ(sentOf({2010, 1921}), (std::vector<Cmd>{{1921, 0, 0}}));
        }
    }
}

// ---- key step --------------------------------------------------------------

TEST_F(EnrolSteps, KeyStepChecksTheKeyAndGoesOnByTheAnswer) {
    go("userEnroll_IDWindow");
    TextEdit *uid = child<TextEdit>("userEnroll_IDWindow", "uid");
    uid->setText("12345");
    peer.clear();
    tap(child<TopDepth_3depth>("userEnroll_IDWindow", "top_depth")->findChild<WidgetButton *>("btn1_layout"));
    EXPECT_EQ(soundsOf(203), 1);
    EXPECT_TRUE(framesOf(1923).empty());
    EXPECT_NE(popupHolding(script("Error_EnterEleven")), nullptr);

    struct Case {
        uint8_t method, answer;
        std::vector<Cmd> after;
        const char *screen;
    } cases[] = {
        {1, 0, {{1908, 0, 0}, {2011, 2, 0}, {2010, 1, 1}}, "userEnroll_IDWindow"},
        {0, 0, {{1921, 0, 0}}, "userEnroll_cardTagWindow"},
        {1, 1, {{1908, 0, 0}}, "userEnroll_IDWindow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.method) * 10 + c.answer);
        setUser(c.method, 0, "");
        go("userEnroll_IDWindow");
        uid->setText("123456");
        peer.clear();
        tap(child<TopDepth_3depth>("userEnroll_IDWindow", "top_depth")->findChild<WidgetButton *>("btn1_layout"));
        std::vector<gt::Frame> check = framesOf(1923);
        ASSERT_EQ(check.size(), 1u);
        EXPECT_EQ(check[0].payload, QByteArray("123456"));
        peer.clear();
        deliver(frame(2923, c.answer, 0));
        EXPECT_EQ(sent(), c.after);
        EXPECT_EQ(active(), c.screen);
        if (c.answer == 0) {
            EXPECT_EQ(shellUser().mid(6, 16), QByteArray("123456") + QByteArray(10, '\0'));
        } else {
            EXPECT_EQ(soundsOf(8), 1);
            EXPECT_NE(popupHolding(script("Dialog_CustomerNumberIsAlreadyRegistered")), nullptr);
        }
        if (c.method == 1 && c.answer == 0) {
            deliver(frame(3028, 1, 0));
            EXPECT_EQ(active(), "userEnroll_FaceWindow");
        }
    }
}

// ---- card step -------------------------------------------------------------

TEST_F(EnrolSteps, CardOnlyUserIsSavedAndAskedForTheNext) {
    setUser(0);
    go("userEnroll_cardTagWindow");
    peer.clear();
    QByteArray card = QByteArray("CAFE0001") + QByteArray(8, '\0');
    deliver(frame(2921, 0, 0, card));
    std::vector<gt::Frame> saves = framesOf(1920);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].payload.size(), 486);
    EXPECT_EQ(saves[0].payload.mid(22, 16), card);
    peer.clear();
    deliver(frame(2920, 0, 0));
    EXPECT_EQ(sent(), (std::vector<Cmd>{{1933, 0, 0}}));
    DialogForm *ask = popupHolding(script("Dialog_RegFaceComplete"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(plain(ask->confirmButton->text()), script("Dialog_ButtonAdd"));
    EXPECT_EQ(plain(ask->cancelButton->text()), script("Dialog_ButtonComplete"));
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "userMenuWindow"; }, 7000));
}

TEST_F(EnrolSteps, CardStepByMethodAndItsRefusals) {
    struct Case {
        const char *name;
        uint8_t method;
        QByteArray in;
        std::vector<Cmd> out;
        const char *popup;  // key of the popup shown, or null
        const char *screen;
    } cases[] = {
        {"face or card", 2, frame(2921, 0, 0, QByteArray(16, '1')), {{2011, 2, 0}, {2010, 1, 1}}, nullptr,
         "userEnroll_cardTagWindow"},
        {"face only", 1, frame(2921, 0, 0, QByteArray(16, '1')), {}, nullptr, "userEnroll_cardTagWindow"},
        {"face and number", 4, frame(2921, 0, 0, QByteArray(16, '1')), {}, nullptr, "userEnroll_cardTagWindow"},
        {"card in use", 0, frame(2921, 1, 0, QByteArray(16, '1')), {}, "Info_CardAlreadyRegistered",
         "userEnroll_cardTagWindow"},
        {"save failed", 0, frame(2920, 1, 0), {{1908, 0, 0}, {1926, 0, 0}}, "Error_EnrollingUsers",
         "userEnroll_IDWindow"},
        {"user limit", 0, frame(2920, 2, 0), {{1926, 0, 0}}, "Error_MaxUsersExcceeded", "userEnroll_IDWindow"},
        {"administrators", 0, frame(2920, 3, 0), {{1908, 0, 0}, {1926, 0, 0}}, "Dialog_RegFaceFailed_UpToAdmin5",
         "userEnroll_IDWindow"},
        {"other failure", 0, frame(2920, 4, 0), {{1908, 0, 0}, {1926, 0, 0}}, "Error_EnrollingUsers",
         "userEnroll_IDWindow"},
        {"short card", 0, frame(2921, 0, 0, QByteArray(3, '9')), {{1920, 0, 0}}, nullptr,
         "userEnroll_cardTagWindow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setUser(c.method);
        go("userEnroll_cardTagWindow");
        peer.clear();
        deliver(c.in);
        gt::waitUntil([&] { return sent() == c.out; }, 1500);  // a loaded machine is slower
        EXPECT_EQ(sent(), c.out);
        if (c.popup) {
            EXPECT_NE(popupHolding(script(c.popup)), nullptr);
        }
        EXPECT_EQ(active(), c.screen);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d != mw->getPopupForm())
                    d->hide();
    }
}

TEST_F(EnrolSteps, BackAndHomeOfEveryStep) {
    struct Case {
        const char *screen;
        const char *how;  // "back" or "home"
        uint8_t regMode, keyMode;
        bool fromLive, kiosk;
        uint8_t method;
        const char *next;
        std::vector<Cmd> tail;  // the last frames sent
    } cases[] = {
        {"userEnroll_qualWindow", "back", 1, 1, true, false, 0, "userEnrollMenuWindow", {}},
        {"userEnroll_qualWindow", "back", 0, 1, true, false, 0, "stayWindow", {}},
        {"userEnroll_qualWindow", "home", 1, 1, false, false, 0, "stayWindow", {}},
        {"userEnroll_IDWindow", "back", 0, 1, false, false, 0, "userEnroll_qualWindow", {}},
        {"userEnroll_IDWindow", "back", 0, 1, true, false, 0, "stayWindow", {}},
        {"userEnroll_IDWindow", "back", 1, 1, true, false, 0, "userEnroll_qualWindow", {}},
        {"userEnroll_cardTagWindow", "back", 0, 1, true, false, 0, "stayWindow", {{1926, 0, 0}}},
        {"userEnroll_cardTagWindow", "back", 1, 1, true, false, 0, "userEnroll_IDWindow", {{1926, 0, 0}}},
        {"userEnroll_cardTagWindow", "home", 1, 1, false, false, 0, "stayWindow", {{1926, 0, 0}}},
        {"userEnroll_reCardTagWindow", "back", 1, 1, false, false, 0, "userEnroll_qualWindow", {{1926, 0, 0}}},
        {"userEnroll_reCardTagWindow", "home", 1, 1, false, false, 0, "stayWindow", {{1926, 0, 0}}},
        {"userEnroll_FaceWindow", "back", 1, 1, false, false, 2, "userEnroll_qualWindow", {{2031, 2, 0}}},
        {"userEnroll_FaceWindow", "back", 1, 1, false, false, 4, "userEnroll_IDWindow", {{2031, 4, 0}}},
        {"userEnroll_FaceWindow", "back", 0, 1, true, false, 1, "userEnroll_IDWindow", {{2031, 1, 0}}},
        {"userEnroll_FaceWindow", "back", 0, 0, true, false, 1, "stayWindow", {{2031, 1, 0}}},
        {"userEnroll_FaceWindow", "back", 1, 1, false, true, 1, "stayWindow", {{2031, 1, 0}}},
        {"userEnroll_FaceWindow", "home", 0, 1, true, false, 1, "userEnroll_IDWindow", {{2031, 1, 0}}},
        {"userEnroll_FaceWindow", "home", 1, 1, true, false, 1, "stayWindow", {{2031, 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.how + " reg " + std::to_string(c.regMode) + " key " +
                     std::to_string(c.keyMode) + (c.fromLive ? " live" : "") + (c.kiosk ? " kiosk" : ""));
        menu[161] = char(c.regMode);
        menu[159] = char(c.keyMode);
        sendMenu();
        setUser(c.method);
        mw->enrollFromLive = c.fromLive;
        go(c.screen);
        mw->kioskEnrollMode = c.kiosk;
        peer.clear();
        if (std::string(c.how) == "back") {
            ASSERT_TRUE(tap(backArrow(c.screen), 500));
        } else {
            QMetaObject::invokeMethod(mw->getWindow(c.screen), "homeButtonTouch");
        }
        EXPECT_TRUE(gt::waitUntil([&] { return active() == c.next; }, 2500)) << active().toStdString();
        gt::pump(100);  // what follows the switch
        std::vector<Cmd> s = sentOf({1926, 2031});
        EXPECT_EQ(s, c.tail);
    }
    mw->enrollFromLive = false;
}

// ---- face step -------------------------------------------------------------

TEST_F(EnrolSteps, FaceStepEnrolsAndSavesOnTheAnswer) {
    setUser(1, 0, "100002");
    go("userEnroll_FaceWindow");
    EXPECT_EQ(sentOf({2047, 1922}), (std::vector<Cmd>{{2047, 1, 0}}));
    QLabel *percent = child<QLabel>("userEnroll_FaceWindow", "percent");
    // Progress before the start shows but is not answered.
    peer.clear();
    deliver(frame(3001, 0, 1));
    EXPECT_TRUE(framesOf(2046).empty());
    ASSERT_TRUE(tap(child("userEnroll_FaceWindow", "start_button")));
    std::vector<gt::Frame> start = framesOf(1922);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].p1, 0);
    EXPECT_EQ(start[0].payload.mid(6, 6), QByteArray("100002"));
    for (int step = 1; step <= 4; step++) {
        peer.clear();
        deliver(frame(3001, 0, step));
        EXPECT_EQ(sent(), (std::vector<Cmd>{{2046, uint8_t(step), 0}}));
        EXPECT_EQ(plain(percent->text()), QString("%1%").arg(20 * step));
    }
    peer.clear();
    deliver(frame(3001, 3, 100, faceResult("photo_0001")));
    EXPECT_EQ(plain(percent->text()), "100%");
    EXPECT_EQ(sentOf({1908, 1920, 2029}), (std::vector<Cmd>{{1908, 0, 0}, {1920, 0, 0}, {2029, 0, 0}}));
    EXPECT_EQ(soundsOf(5), 1);
    std::vector<gt::Frame> save = framesOf(1920);
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0].payload.mid(38, 10), QByteArray("photo_0001"));
    EXPECT_EQ(popupHolding(script("Dialog_RegFaceComplete")), nullptr) << "not before the answer";
    deliver(frame(2920, 0, 0));
    DialogForm *done = popupHolding(script("Dialog_RegFaceComplete"));
    ASSERT_NE(done, nullptr);
    tap(done->confirmButton, 600);
    EXPECT_EQ(active(), "userMenuWindow");
}

// A finished result shorter than the image name area still saves the user,
// with what arrived of the name and nothing past the payload.
TEST_F(EnrolSteps, FaceStepShortResultSavesWithWhatArrived) {
    struct Case {
        int len;
        QByteArray image;  // user bytes 38-101 as saved
    } cases[] = {
        {60, QByteArray(20, 'x') + QByteArray(44, '\0')},
        {40, QByteArray(64, '\0')},
        {0, QByteArray(64, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.len);
        setUser(1, 0, "100002");
        go("userEnroll_FaceWindow");
        ASSERT_TRUE(tap(child("userEnroll_FaceWindow", "start_button")));
        peer.clear();
        deliver(frame(3001, 3, 100, QByteArray(c.len, 'x')));
        EXPECT_EQ(sentOf({1908, 1920, 2029}), (std::vector<Cmd>{{1908, 0, 0}, {1920, 0, 0}, {2029, 0, 0}}));
        std::vector<gt::Frame> save = framesOf(1920);
        ASSERT_EQ(save.size(), 1u);
        EXPECT_EQ(save[0].payload.mid(6, 6), QByteArray("100002"));
        EXPECT_EQ(save[0].payload.mid(38, 64), c.image);
        deliver(frame(2920, 0, 0));
        if (DialogForm *done = popupHolding(script("Dialog_RegFaceComplete")))
            tap(done->confirmButton, 600);
        go("stayWindow");
    }
}

TEST_F(EnrolSteps, FaceStepGlassesPassTrackingHelpAndHide) {
    setUser(1, 1);
    go("userEnroll_FaceWindow");
    tap(child("userEnroll_FaceWindow", "start_button"));
    peer.clear();
    deliver(frame(3001, 3, 100, faceResult("first")));
    EXPECT_TRUE(framesOf(1920).empty()) << "the glasses pass comes first";
    EXPECT_TRUE(child("userEnroll_FaceWindow", "glasses_guide")->isVisible());
    QLabel *movie = child<QLabel>("userEnroll_FaceWindow", "glasses_movie");
    ASSERT_NE(movie->movie(), nullptr);
    EXPECT_TRUE(movie->movie()->fileName().endsWith("/ktr1/image/glasses.gif"));
    EXPECT_EQ(labelText("userEnroll_FaceWindow", "glasses_info"), script("Info_PleaseRegisterToWearingGlasses"));
    tap(child("userEnroll_FaceWindow", "start_button"));
    EXPECT_EQ(sentOf({1922}), (std::vector<Cmd>{{1922, 1, 0}}));
    peer.clear();
    deliver(frame(3001, 3, 100, faceResult("second")));
    std::vector<gt::Frame> save = framesOf(1920);
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0].payload.mid(38, 6), QByteArray("second"));

    // Face boxes: too close, right, too far.
    struct Box {
        int width;
        const char *help;
    } boxes[] = {{251, "Info_PleaseRegisterToBackwardFace"}, {250, nullptr}, {199, "Info_PleaseRegisterToForwardFace"}};
    QWidget *helpLay = child("userEnroll_FaceWindow", "trackingHelpLay");
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.width);
        QByteArray r(136, '\0');
        r.replace(0, 16, gt::word(100) + gt::word(100) + gt::word(b.width) + gt::word(b.width));
        deliver(frame(3000, 0, 0, r), 50);
        EXPECT_TRUE(child("userEnroll_FaceWindow", "trackingBox")->isVisible());
        EXPECT_EQ(helpLay->isVisible(), b.help != nullptr);
        if (b.help) {
            EXPECT_EQ(labelText("userEnroll_FaceWindow", "trackingHelp"), script(b.help));
        }
    }
    EXPECT_TRUE(gt::waitUntil([&] { return !child("userEnroll_FaceWindow", "trackingBox")->isVisible(); }, 1500));
    deliver(frame(3000, 0, 0, QByteArray(6, '\x01')));  // a short box is survived

    mw->kioskEnrollMode = true;
    peer.clear();
    mw->changeWindow("stayWindow");
    gt::pump(50);
    EXPECT_TRUE(sentContains({{2011, 0, 0}, {2010, 0, 0}, {2028, 0, 0}, {2047, 0, 0}}))
        << ::testing::PrintToString(sent());
    EXPECT_FALSE(mw->kioskEnrollMode);
}

TEST_F(EnrolSteps, FaceStepRefusalsAndOddResults) {
    // Already enrolled for another id.
    setUser(1);
    go("userEnroll_FaceWindow");
    peer.clear();
    QByteArray owner(136, '\0');
    owner.replace(104, 32, QByteArray(40, 'Z').left(32));
    deliver(frame(3001, 4, 0, owner));
    EXPECT_EQ(soundsOf(8), 1);
    DialogForm *d = popupHolding(QString(32, 'Z'));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(plain(d->infoText->text()).contains(QString(33, 'Z')));
    tap(d->confirmButton, 600);
    EXPECT_EQ(active(), "userMenuWindow") << "registration mode off";

    // The key is taken: rule R, here the standby screen after a live-view start.
    setMenu(161, 0);
    mw->enrollFromLive = true;
    go("userEnroll_FaceWindow");
    deliver(frame(3001, 15, 0));
    ASSERT_NE(popupHolding(script("Dialog_CustomerNumberIsAlreadyRegistered")), nullptr);
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 5000));
    mw->enrollFromLive = false;

    // An unknown kind and short payloads are survived.
    go("userEnroll_FaceWindow");
    deliver(frame(3001, 77, 0, QByteArray(3, 'x')));
    deliver(frame(3001, 4, 0, QByteArray(110, 'Q')));
    EXPECT_NE(popupHolding("QQQQQQ"), nullptr);
    EXPECT_EQ(active(), "userEnroll_FaceWindow");
}

TEST_F(EnrolSteps, KioskEnrolmentStartsByItselfAndEndsOnStandby) {
    setUser(1);
    go("stayWindow");
    mw->kioskEnrollMode = true;
    peer.clear();
    ASSERT_EQ(mw->changeWindow("userEnroll_FaceWindow"), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(1922).empty(); }, 1000)) << "starts without a touch";
    deliver(frame(3001, 3, 100, faceResult("kiosk")));
    deliver(frame(2920, 0, 0));
    EXPECT_NE(popupHolding("처리중입니다"), nullptr);
    gt::pump(4000);
    EXPECT_EQ(active(), "userEnroll_FaceWindow");
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 2500));
}

TEST_F(EnrolSteps, FaceStepLeftIdleAsksThenStandsBy) {
    setUser(1);
    go("userEnroll_FaceWindow");
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return popupHolding(script("Dialog_RegFaceFailed")) != nullptr; }, 22000));
    EXPECT_TRUE(framesOf(2031).empty());
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(2031).empty(); }, 7000)) << "no answer counts as cancel";
    EXPECT_EQ(active(), "userEnroll_FaceWindow") << "a second for the face daemon";
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 2000));
}

TEST_F(EnrolSteps, ReRegistrationSavesAndConfirmsOnlyOnTheAnswer) {
    setUser(0);
    go("userEnroll_reCardTagWindow");
    peer.clear();
    ASSERT_TRUE(select(child("userEnroll_reCardTagWindow", "button")));
    EXPECT_EQ(framesOf(1920).size(), 1u);
    EXPECT_EQ(popupHolding(script("Dialog_RegFaceComplete")), nullptr);
    deliver(frame(2920, 2, 0));
    EXPECT_NE(popupHolding(script("Error_MaxUsersExcceeded")), nullptr);
    EXPECT_EQ(active(), "userEnroll_qualWindow");

    go("userEnroll_reCardTagWindow");
    select(child("userEnroll_reCardTagWindow", "button"));
    deliver(frame(2920, 0, 0));
    ASSERT_NE(popupHolding(script("Dialog_RegFaceComplete")), nullptr);
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "userMenuWindow"; }, 7000));

    setUser(3);
    go("userEnroll_reCardTagWindow");
    peer.clear();
    select(child("userEnroll_reCardTagWindow", "button"));
    EXPECT_EQ(sent(), (std::vector<Cmd>{{2011, 1, 0}, {2010, 1, 1}}));
}

TEST_F(EnrolSteps, Gallery) {
    noShot();  // its shots are the gallery's own
    // Named apart from the general gallery's shots of the same screens.
    setUser(3, 0, "100001");
    EXPECT_EQ(gt::gallery(mw, "userMenuWindow", nullptr, "enrol_userMenuWindow").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "userEnrollMenuWindow", nullptr, "enrol_userEnrollMenuWindow").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_qualWindow",
                          [&] { screen<UserEnroll_Qualification>("userEnroll_qualWindow")->setEnrollMode(3); },
                          "enrol_userEnroll_qualWindow")
                  .size(),
              2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_IDWindow",
                          [&] {
                              child<TextEdit>("userEnroll_IDWindow", "uid")->setText("100001");
                              gt::pump(50);
                          },
                          "enrol_userEnroll_IDWindow")
                  .size(),
              2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_cardTagWindow", nullptr, "enrol_userEnroll_cardTagWindow").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_FaceWindow", nullptr, "enrol_userEnroll_FaceWindow_guide").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_FaceWindow",
                          [&] {
                              tap(child("userEnroll_FaceWindow", "start_button"));
                              QByteArray r(136, '\0');
                              r.replace(0, 16, gt::word(130) + gt::word(150) + gt::word(180) + gt::word(220));
                              deliver(frame(3001, 0, 3), 50);
                              deliver(frame(3000, 0, 0, r), 50);
                          },
                          "enrol_userEnroll_FaceWindow_capture")
                  .size(),
              2);
    EXPECT_EQ(gt::gallery(mw, "userEnroll_reCardTagWindow", nullptr, "enrol_userEnroll_reCardTagWindow").size(), 2);
}

// ---- older registration screens --------------------------------------------

template <class T> QList<T *> shownOf(QWidget *parent) {
    QList<T *> out;
    for (T *w : parent->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            out << w;
    return out;
}

TEST_F(EnrolSteps, OlderScreensOpenEachOtherAndGo) {
    auto *reg2 = new User_Reg_2(mw);
    reg2->show();
    QPointer<User_Reg_2> alive(reg2);
    ASSERT_TRUE(QMetaObject::invokeMethod(reg2, "nextButtonTouch"));
    EXPECT_FALSE(alive.isNull()) << "not deleted inside its own slot";
    gt::pump(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the event loop does
    EXPECT_TRUE(alive.isNull());
    QList<user_reg_card *> cards = shownOf<user_reg_card>(mw);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards[0]->isWindow());

    // Cancel opens a user menu of its own; the registry's stays as it was.
    QWidget *registered = mw->getWindow("userMenuWindow");
    bool wasVisible = registered->isVisible();
    ASSERT_TRUE(select(cards[0]->findChild<QWidget *>("cancelButton")));
    gt::pump(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<UserMenuForm *> menus = shownOf<UserMenuForm>(mw);
    menus.removeAll(static_cast<UserMenuForm *>(registered));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->getTitle(), "userMenuWindow");
    EXPECT_EQ(registered->isVisible(), wasVisible);
    delete menus[0];

    // The face registration: one touch runs it, 5 % a tick, the end after 21 ticks.
    auto *face = new User_Reg_Face(mw);
    face->show();
    QPointer<User_Reg_Face> faceAlive(face);
    QLabel *pct = face->findChild<QLabel *>("info_progress_label");
    EXPECT_FALSE(face->findChild<QWidget *>("info_progress_labelLayout")->isVisible());
    ASSERT_TRUE(select(face->findChild<QWidget *>("eventButton")));
    ASSERT_TRUE(gt::waitUntil([&] { return pct->text() == "5 %"; }, 400));
    EXPECT_TRUE(face->findChild<QWidget *>("info_progress_labelLayout")->isVisible());
    EXPECT_FALSE(face->findChild<QWidget *>("info_labelLayout")->isVisible());
    QElapsedTimer ran;
    ran.start();
    ASSERT_TRUE(gt::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faceAlive.isNull();
    }, 4000));
    EXPECT_GT(ran.elapsed(), 1700) << "21 ticks of 100 ms";
    QList<User_Reg_Complete *> done = shownOf<User_Reg_Complete>(mw);
    ASSERT_EQ(done.size(), 1);
    AnimationPlayWidget *anim = done[0]->findChild<AnimationPlayWidget *>("regOkAnim");
    ASSERT_TRUE(gt::waitUntil([&] { return !anim->isPlaying(); }, 2000)) << "plays once";
    EXPECT_EQ(anim->shownFrame(), anim->frameCount() - 1);
    delete done[0];

    // A second touch pauses: the prompt is back, the progress stays.
    auto *paused = new User_Reg_Face(mw);
    paused->show();
    select(paused->findChild<QWidget *>("eventButton"));
    ASSERT_TRUE(gt::waitUntil([&] { return paused->progress() >= 20; }, 2000));
    select(paused->findChild<QWidget *>("eventButton"));
    int at = paused->progress();
    gt::pump(400);
    EXPECT_EQ(paused->progress(), at);
    EXPECT_TRUE(paused->findChild<QWidget *>("info_labelLayout")->isVisible());
    EXPECT_FALSE(paused->findChild<QWidget *>("info_progress_labelLayout")->isVisible());
    delete paused;
}

TEST_F(EnrolSteps, OlderScreensStayKoreanAndTheirGallery) {
    noShot();  // its shots are the gallery's own
    setMenu(155, 1);
    mw->changeLanguage(1);
    QList<QMainWindow *> screens = {new User_Reg(mw), new User_Reg_2(mw), new User_Reg_Card_Err01(mw),
                                    new user_reg_card(mw), new User_Reg_Face(mw), new User_Reg_Complete(mw)};
    for (QMainWindow *w : screens) {
        w->show();
        gt::pump(150);
        // The completion's tick as a person sees it: drawn to its end.
        if (auto *anim = w->findChild<AnimationPlayWidget *>("regOkAnim")) {
            EXPECT_TRUE(gt::waitUntil([&] { return !anim->isPlaying(); }, 5000));
        }
        gt::readyForShot(w);
        // Named apart from the registered screens' shots.
        gt::screenshot(w, "oldreg_" + w->objectName());
        gt::screenshot(w, "en/oldreg_" + w->objectName());
        for (const QString &fault : gt::screenFaults(mw, w))
            ADD_FAILURE() << qPrintable(w->objectName()) << ": " << qPrintable(fault);
    }
    EXPECT_EQ(screens[0]->findChild<QLabel *>("label")->text(), "인증 방법을 선택해 주세요");
    EXPECT_EQ(screens[1]->findChild<QLabel *>("label_3")->text(), "관리자");
    EXPECT_EQ(screens[2]->findChild<QLabel *>("label_3")->text(), "재등록 하시겠습니까?");
    EXPECT_EQ(screens[3]->findChild<QLabel *>("label_2")->text(), "카드를 태그해 주세요");
    // The cancel mark named by a resource path is found under the icons.
    EXPECT_FALSE(screens[2]->findChild<QLabel *>("icon_2")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(screens[2]->findChild<QLabel *>("card_tag_image")->pixmap(Qt::ReturnByValue).isNull());
    qDeleteAll(screens);
}

} // namespace
