// The user screens (search menu, card, face and customer-number search, user
// details, user groups, upload) driven through a fake term_main: frames in,
// frames, popups and screens out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include "dialogform.h"
#include "guitest.h"
#include "labelbutton.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3a.h"
#include "restclass.h"
#include "restparams.h"
#include "testsupport.h"
#include "textedit.h"
#include "topmenu.h"
#include "usergroupinfo.h"
#include "userinfoupload.h"
#include "userinfosend.h"
#include "usersearch_userinfo.h"
#include "widgetbutton.h"

using gt::frame;
using gt::word;

namespace {

using gt::Cmd;

using gt::u16;

static QByteArray userRecord(uint8_t method, const char *uid) {
    QByteArray r(486, '\0');
    r[1] = char(method);
    r.replace(6, (int)strlen(uid), uid);
    r.replace(22, (int)strlen(uid), uid);
    return r;
}

static QByteArray counters(std::vector<int32_t> c) {
    QByteArray b;
    for (int32_t v : c)
        b += word(v);
    return b;
}

class UserScreens : public gt::ScreenTest {
  protected:
    UserScreens() : ScreenTest("users_") {
        menu[124] = 3;  // no menu idle time-out
    }
    // What was sent, without the sounds.
    std::vector<Cmd> sent() {
        std::vector<Cmd> out;
        for (const Cmd &c : ScreenTest::sent())
            if (c.cmd != 1908)
                out.push_back(c);
        return out;
    }
    const gt::Frame *sentFrame(uint16_t cmd) {
        static gt::Frame last;
        std::vector<gt::Frame> f = framesOf(cmd);
        if (f.empty())
            return nullptr;
        last = f[0];
        return &last;
    }
    // The frame once it has arrived (at most 3 s).
    const gt::Frame *waitFrame(uint16_t cmd) {
        gt::waitUntil([&] { return sentFrame(cmd) != nullptr; }, 3000);
        return sentFrame(cmd);
    }
    // What was sent once at least n commands have arrived (at most 3 s).
    std::vector<Cmd> sentAtLeast(size_t n) {
        gt::waitUntil([&] { return sent().size() >= n; }, 3000);
        return sent();
    }
    // Whether sound n has been asked for `count` times (waits at most 3 s).
    bool soundsReach(int n, int count) {
        return gt::waitUntil([&] { return soundsOf(n) == count; }, 3000);
    }
    // Makes the screen active; `clearAfter` drops what its show sent.
    void go(const char *title, bool clearAfter = true) {
        if (!clearAfter)
            peer.clear();
        ScreenTest::go(title);
        if (clearAfter)
            peer.clear();
    }
    void tap(QWidget *w, int ms = 400) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ScreenTest::tap(w, std::max(ms - 150, 50)));
    }
    void back(const char *title) { tap(child<WidgetButton>(title, "leftButton")); }
    void home(const char *title) {
        QMetaObject::invokeMethod(child<TopMenu>(title, "top"), "rightBtnSlot");
        gt::pump(100);
    }
    // Answers the next question popup (confirm or cancel) once it is up.
    void answerNextQuestion(bool confirm) {
        QTimer::singleShot(300, [confirm] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DialogForm *>(w))
                    if (d->isVisible() && d->cancelButton->isVisible())
                        QTest::mouseClick(confirm ? d->confirmButton : d->cancelButton, Qt::LeftButton,
                                          Qt::NoModifier, QPoint(3, 3));
        });
    }
    bool popupWithKey(const char *key) { return popupWithText(script(key)); }
    QString rowText(const char *title, const char *row) {
        auto *r = child<QWidget>(title, row);
        if (!r)
            return "<missing>";
        QLabel *l = r->findChild<QLabel *>("title");
        if (!l)
            l = r->findChild<QLabel *>("menuTitle");
        return l ? plain(l->text()) : "<missing>";
    }
    QString text(const char *key) { return script(key); }
};

// ---- search ----------------------------------------------------------------

TEST_F(UserScreens, FaceRowArmsTheSearchAndTheCameraOpensTheFaceScreen) {
    go("user_searchWindow");
    tap(child<MenuButtonDepth2>("user_searchWindow", "row0"));
    EXPECT_EQ(sentAtLeast(3), (std::vector<Cmd>{{2011, 1, 0}, {2010, 1, 0}, {1973, 5, 1}}));
    EXPECT_EQ(active(), "user_searchWindow");
    deliver(frame(3028, 1, 0), 500);
    EXPECT_EQ(active(), "userSearch_faceWindow");
    EXPECT_EQ(sent().back(), (Cmd{2030, 0, 0}));

    // Found: camera, face processing and LEDs go off before the record is shown.
    peer.clear();
    deliver(frame(2973, 0, 0, userRecord(1, "12345678")));
    EXPECT_EQ(active(), "userSearch_InfoWindow");
    std::vector<Cmd> s = sentAtLeast(3);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(std::vector<Cmd>(s.begin(), s.begin() + 3), (std::vector<Cmd>{{2010, 0, 0}, {2028, 0, 0}, {2011, 0, 0}}));
    EXPECT_EQ(child<TextEdit>("userSearch_InfoWindow", "customerId")->text(), "12345678");
    EXPECT_EQ(soundsOf(201), 0) << "term_main played it when it took the face";
}

TEST_F(UserScreens, FaceSearchWithoutAnAnswerSaysTheUserIsUnknown) {
    go("userSearch_faceWindow");
    EXPECT_FALSE(popupWithKey("Dialog_UnregisteredUser"));
    EXPECT_TRUE(gt::waitUntil([&] { return popupWithKey("Dialog_UnregisteredUser"); }, 7000));
    back("userSearch_faceWindow");
    EXPECT_EQ(active(), "user_searchWindow");
}

TEST_F(UserScreens, CardRowArmsTheCardSearch) {
    go("user_searchWindow");
    tap(child<MenuButtonDepth2>("user_searchWindow", "row1"));
    EXPECT_EQ(sentAtLeast(1), (std::vector<Cmd>{{1973, 1, 0}}));
    EXPECT_EQ(active(), "userSearch_cardWindow");
    back("userSearch_cardWindow");
    EXPECT_EQ(active(), "user_searchWindow");
    tap(child<MenuButtonDepth2>("user_searchWindow", "row2"));
    EXPECT_EQ(active(), "userSearch_idWindow");
}

struct NotFoundCase {
    const char *screen;
    uint8_t p1, p2;
    const char *key;  // nullptr: no popup
};

TEST_F(UserScreens, SearchThatFindsNobodyEndsOnTheMenu) {
    std::vector<NotFoundCase> cases = {
        {"userSearch_faceWindow", 0, 1, "ListItem_UnregisteredFace"},
        {"userSearch_cardWindow", 1, 1, "ListItem_UnregisteredCard"},
        {"userSearch_idWindow", 3, 1, "ListItem_UnregisteredID"},
        {"userSearch_cardWindow", 5, 1, nullptr},
        {"userSearch_cardWindow", 1, 2, nullptr},
    };
    for (const NotFoundCase &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " p1 " + std::to_string(c.p1) + " p2 " + std::to_string(c.p2));
        go(c.screen);
        QList<DialogForm *> before = mw->findChildren<DialogForm *>();
        deliver(frame(2973, c.p1, c.p2));
        EXPECT_EQ(active(), "user_searchWindow");
        int fresh = 0;
        for (DialogForm *d : mw->findChildren<DialogForm *>())
            if (!before.contains(d) && d->isVisible())
                fresh++;
        EXPECT_EQ(fresh, c.key ? 1 : 0);
        if (c.key) {
            EXPECT_TRUE(popupWithKey(c.key));
        }
        EXPECT_TRUE(soundsReach(203, c.key ? 1 : 0));
    }
    // Not under a search screen: dropped.
    go("stayWindow");
    deliver(frame(2973, 1, 1));
    EXPECT_EQ(active(), "stayWindow");
}

TEST_F(UserScreens, CustomerNumberIsCheckedAndLookedUp) {
    go("userSearch_idWindow");
    TextEdit *field = child<TextEdit>("userSearch_idWindow", "uid");
    WidgetButton *next = child<WidgetButton>("userSearch_idWindow", "btn1_layout");
    field->setText("12345");
    tap(next);
    EXPECT_TRUE(popupWithKey("Error_EnterEleven"));
    EXPECT_TRUE(soundsReach(203, 1));
    EXPECT_EQ(sentFrame(1973), nullptr);
    gt::pump(1000);  // the depth bar's lock
    peer.clear();
    field->setText("123456");
    tap(next);
    const gt::Frame *f = waitFrame(1973);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gt::frame(f->cmd, f->p1, f->p2, f->payload), QByteArray::fromHex("c502b50703000600313233343536"));
    QElapsedTimer t;
    t.start();
    peer.send(frame(2973, 3, 0, userRecord(4, "123456")));
    ASSERT_TRUE(gt::waitUntil([&] { return soundsOf(201) == 1; }, 3000));
    EXPECT_GE(t.elapsed(), 450);
    gt::pump(100);
    EXPECT_EQ(active(), "userSearch_InfoWindow");
    EXPECT_EQ(child<TextEdit>("userSearch_InfoWindow", "customerId")->text(), "123456");
    // The field is emptied when the screen is left.
    EXPECT_TRUE(field->text().isEmpty());
}

// ---- details ---------------------------------------------------------------

struct DetailsCase {
    const char *name;
    QByteArray record;
    const char *face, *card;  // keys
    const char *id;
    int method;  // current option of the method list
};

TEST_F(UserScreens, DetailsShowTheFoundUser) {
    std::vector<DetailsCase> cases = {
        {"face and customer number", userRecord(4, "1234567890123"), "Registered", "NoRegistered", "12345678901", 4},
        {"card", userRecord(0, "1234567890123"), "NoRegistered", "Registered", "1234567890123", 0},
        {"face or card", userRecord(2, "77"), "Registered", "Registered", "77", 2},
        // An unknown method leaves the texts of the show.
        {"method 7", userRecord(7, "55"), "Registered", "NoRegistered", "55", -1},
        {"record shorter than the user fields", userRecord(1, "1234").left(37), "Registered", "NoRegistered", "", 0},
    };
    for (const DetailsCase &c : cases) {
        SCOPED_TRACE(c.name);
        go("userSearch_cardWindow");
        deliver(frame(2973, 1, 0, c.record));
        ASSERT_EQ(active(), "userSearch_InfoWindow");
        EXPECT_EQ(labelText("userSearch_InfoWindow", "faceLabel"), text(c.face));
        EXPECT_EQ(labelText("userSearch_InfoWindow", "cardLabel"), text(c.card));
        EXPECT_EQ(child<TextEdit>("userSearch_InfoWindow", "customerId")->text(), c.id);
        EXPECT_EQ(child<QComboBox>("userSearch_InfoWindow", "methodList")->currentIndex(), c.method);
    }
}

TEST_F(UserScreens, DeletedUserIsReportedOnceAndTheMenuComesBack) {
    go("userSearch_cardWindow");
    deliver(frame(2973, 1, 0, userRecord(4, "1234567890123")));
    ASSERT_EQ(active(), "userSearch_InfoWindow");
    WidgetButton *del = child<WidgetButton>("userSearch_InfoWindow", "btn0_layout");
    // Cancelled: nothing is sent.
    answerNextQuestion(false);
    tap(del, 900);
    EXPECT_EQ(sentFrame(1931), nullptr);
    gt::pump(700);
    answerNextQuestion(true);
    tap(del, 900);
    const gt::Frame *f = waitFrame(1931);
    ASSERT_NE(f, nullptr);
    QByteArray id = QByteArray("1234567890123") + QByteArray(3, '\0');
    EXPECT_EQ(gt::frame(f->cmd, f->p1, f->p2, f->payload), QByteArray::fromHex("c5028b0700001000") + id);

    // Failed: sound 203, the user stays.
    int reports = RestClass::sentCodes().count(9);
    deliver(frame(2931, 0, 1));
    EXPECT_TRUE(popupWithKey("ListItem_FailedDeleted"));
    EXPECT_TRUE(soundsReach(203, 1));
    EXPECT_EQ(active(), "userSearch_InfoWindow");
    EXPECT_EQ(RestClass::sentCodes().count(9), reports);

    peer.clear();
    deliver(frame(2931, 0, 0, id));
    EXPECT_TRUE(popupWithKey("ListItem_UserDeleted"));
    EXPECT_EQ(sentAtLeast(1), (std::vector<Cmd>{{1973, 1, 1}}));
    EXPECT_EQ(active(), "user_searchWindow");
    ASSERT_EQ(RestClass::sentCodes().count(9), reports + 1);
    FR36_Parameter rec = RestClass::lastParameter(9).value<FR36_Parameter>();
    EXPECT_EQ(rec.field[0], "0");
    EXPECT_EQ(rec.field[1], "1234567890123");
}

TEST_F(UserScreens, DetailsLeaveWithTheMenuStateCommand) {
    for (bool toHome : {false, true}) {
        go("userSearch_cardWindow");
        deliver(frame(2973, 1, 0, userRecord(0, "42")));
        peer.clear();
        if (toHome)
            home("userSearch_InfoWindow");
        else
            back("userSearch_InfoWindow");
        ASSERT_FALSE(sentAtLeast(1).empty());
        EXPECT_EQ(sent()[0], (Cmd{1973, 1, 1}));
        EXPECT_EQ(active(), toHome ? "stayWindow" : "user_searchWindow");
    }
}

TEST_F(UserScreens, SavedChangeWithoutAnAnswerEndsAsFailed) {
    go("userSearch_cardWindow");
    deliver(frame(2973, 1, 0, userRecord(1, "123456")));
    auto *info = qobject_cast<UserSearch_userInfo *>(mw->getWindow("userSearch_InfoWindow"));
    info->changeWaitMs = 1500;
    // A refused number sends nothing and keeps the stored id.
    info->userIdLabel->setText("12345");
    QMetaObject::invokeMethod(info, "saveButtonTouch");
    gt::pump(100);
    EXPECT_TRUE(popupWithKey("Error_EnterEleven"));
    EXPECT_EQ(sentFrame(1940), nullptr);
    info->userIdLabel->setText("1234567");
    QMetaObject::invokeMethod(info, "saveButtonTouch");
    gt::pump(100);
    const gt::Frame *f = waitFrame(1940);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->payload.size(), 486);
    EXPECT_EQ(f->payload.mid(6, 16), QByteArray("1234567") + QByteArray(9, '\0'));
    EXPECT_TRUE(popupWithKey("ListItem_SavingConfiguring"));
    int before = soundsOf(203);
    ASSERT_TRUE(gt::waitUntil([&] { return popupWithKey("ListItem_FailedChange"); }, 3000));
    EXPECT_TRUE(soundsReach(203, before + 1));
    gt::pump(500);
    EXPECT_FALSE(popupWithKey("ListItem_SavingConfiguring"));
}

TEST_F(UserScreens, PhoneNumbersAreFormattedAndTerminated) {
    struct Case {
        const char *in;
        bool mask;
        const char *out;
    };
    std::vector<Case> cases = {
        {"0101238212345", false, "01012312345"}, {"0101238212345", true, "0101231****"},
        {"0101238712340", false, "0101231234"},  {"0101238712340", true, "010123****"},
        {"0101234567890", false, "0101234567890"}, {"0101234567890", true, "010123*******"},
    };
    for (const Case &c : cases) {
        char out[14];
        memset(out, 'x', sizeof out);
        UserSearch_userInfo::ParsingPhoneNum(c.in, out, c.mask);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

// ---- groups ----------------------------------------------------------------

TEST_F(UserScreens, GroupRowsCountTheirUsers) {
    go("userGroupInfoWindow", false);
    ASSERT_NE(waitFrame(1933), nullptr);
    EXPECT_EQ(sentFrame(1933)->p1, 0);
    deliver(frame(2933, 0, 0, counters({10, 2, 0, 0, 3, 0, 0, 0, 1, 0})));
    const char *t = "userGroupInfoWindow";
    auto num = [&](const char *key, int n) { return text(key).replace("%1", QString::number(n)); };
    EXPECT_EQ(rowText(t, "row0"), num("Button_AllUsers", 10));
    EXPECT_EQ(rowText(t, "row1"), num("Button_GeneralUsers", 8));
    EXPECT_EQ(rowText(t, "row3"), num("Button_FaceOnlyUsers", 3));
    EXPECT_EQ(rowText(t, "row4"), num("Button_AdminUsers", 2));
    EXPECT_EQ(rowText(t, "row5"), num("Button_VisitUsers", 1));
    EXPECT_FALSE(child<MenuButtonDepth3a>(t, "row5")->icon_delete->isVisible());
    EXPECT_FALSE(child<MenuButtonDepth3a>(t, "row2")->isVisible());
    // Counters that are not a whole USER_COUNT, or p1 1, change nothing.
    deliver(frame(2933, 0, 0, counters({5, 1, 0, 0, 1, 0, 0, 0, 0})));
    deliver(frame(2933, 1, 0, counters({5, 1, 0, 0, 1, 0, 0, 0, 0, 0})));
    EXPECT_EQ(rowText(t, "row0"), num("Button_AllUsers", 10));
}

TEST_F(UserScreens, AllUsersDeletedIsReportedWhenTermMainConfirms) {
    go("userGroupInfoWindow");
    deliver(frame(2933, 0, 0, counters({10, 2, 0, 0, 3, 0, 0, 0, 1, 0})));
    peer.clear();
    int reports = RestClass::sentCodes().count(9);
    answerNextQuestion(true);
    tap(child<MenuButtonDepth3a>("userGroupInfoWindow", "row0")->icon_delete, 900);
    const gt::Frame *f = waitFrame(1932);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gt::frame(f->cmd, f->p1, f->p2, f->payload), QByteArray::fromHex("c5028c0703000000"));
    EXPECT_TRUE(popupWithKey("ListItem_Deleting"));
    EXPECT_EQ(RestClass::sentCodes().count(9), reports) << "not before term_main's result";
    deliver(frame(2933, 0, 0, counters({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    deliver(frame(2932, 0, 0, word(3)));
    ASSERT_EQ(RestClass::sentCodes().count(9), reports + 1);
    FR36_Parameter rec = RestClass::lastParameter(9).value<FR36_Parameter>();
    EXPECT_EQ(rec.field[0], "4");
    EXPECT_EQ(rec.field[1], "");
    EXPECT_TRUE(popupWithKey("ListItem_AllUsersDeleted"));
    EXPECT_FALSE(popupWithKey("ListItem_Deleting"));
    EXPECT_EQ(active(), "userEnrollMenuWindow");
    EXPECT_TRUE(gt::waitUntil([&] { return !popupWithKey("ListItem_AllUsersDeleted"); }, 4500));
}

struct GroupResultCase {
    const char *name;
    QByteArray in;
    const char *report;  // deletion type, nullptr: none
    const char *key;     // popup shown, nullptr: none
    bool enrol;          // the enrolment start screen follows
};

TEST_F(UserScreens, GroupResultsReportOnlyWhatWasDeleted) {
    std::vector<GroupResultCase> cases = {
        {"general users, admins left", frame(2932, 0, 2, word(0)), "1", "ListItem_AllRegularUsersDeleted", false},
        {"face users", frame(2932, 0, 1, word(4)), "2", "ListItem_AllFaceUsersDeleted", false},
        {"administrators", frame(2932, 0, 0, word(1)), "3", "ListItem_AllAdminUsersDeleted", true},
        {"access users are not reported", frame(2932, 0, 1, word(2)), nullptr, "ListItem_AllAccessUsersDeleted", false},
        {"failed", frame(2932, 1, 1, word(3)), nullptr, "ListItem_FailedDeleted", false},
        {"short payload", frame(2932, 0, 0, QByteArray(3, '\0')), nullptr, nullptr, false},
        {"unknown class", frame(2932, 0, 0, word(9)), nullptr, nullptr, false},
        {"unknown result", frame(2932, 4, 0, word(3)), nullptr, nullptr, false},
    };
    auto *groups = qobject_cast<UserGroupInfo *>(mw->getWindow("userGroupInfoWindow"));
    for (const GroupResultCase &c : cases) {
        SCOPED_TRACE(c.name);
        groups->ClosePopup();
        go("userGroupInfoWindow");
        groups->ShowPopup(16, 0);  // a deletion is waiting
        int reports = RestClass::sentCodes().count(9);
        deliver(c.in);
        ASSERT_EQ(RestClass::sentCodes().count(9), reports + (c.report ? 1 : 0));
        if (c.report) {
            EXPECT_EQ(RestClass::lastParameter(9).value<FR36_Parameter>().field[0], c.report);
        }
        if (c.key) {
            EXPECT_TRUE(popupWithKey(c.key));
        } else if (c.in.at(4) == 0) {
            EXPECT_FALSE(popupWithKey("ListItem_Deleting")) << "the wait ends";
        }
        EXPECT_EQ(active(), c.enrol ? "userEnrollMenuWindow" : "userGroupInfoWindow");
        EXPECT_TRUE(soundsReach(203, c.in.at(4) == 1 ? 1 : 0));
    }
}

TEST_F(UserScreens, GroupDeletionWithoutAResultEndsAsFailed) {
    auto *groups = qobject_cast<UserGroupInfo *>(mw->getWindow("userGroupInfoWindow"));
    groups->deleteWaitMs = 300;
    go("userGroupInfoWindow");
    // Cancelled: nothing is sent.
    answerNextQuestion(false);
    tap(child<MenuButtonDepth3a>("userGroupInfoWindow", "row1")->icon_delete, 900);
    EXPECT_EQ(sentFrame(1932), nullptr);
    answerNextQuestion(true);
    tap(child<MenuButtonDepth3a>("userGroupInfoWindow", "row4")->icon_delete, 900);
    const gt::Frame *f = waitFrame(1932);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->p1, 1);
    EXPECT_FALSE(popupWithKey("ListItem_Deleting")) << "administrators get no waiting popup";
    ASSERT_TRUE(gt::waitUntil([&] { return popupWithKey("ListItem_FailedDeleted"); }, 3000));
    EXPECT_TRUE(soundsReach(203, 1));
}

// ---- upload and send -------------------------------------------------------

TEST_F(UserScreens, UploadShowsTheCountsAndSendsTheUsers) {
    auto *up = qobject_cast<UserInfoUpload *>(mw->getWindow("userInfo_uploadWindow"));
    up->uploadWaitMs = 300;
    menu[124] = 2;  // a menu idle time-out of 30 s
    deliver(frame(2908, 0, 0, menu));
    go("userInfo_uploadWindow", false);
    ASSERT_NE(waitFrame(1933), nullptr);
    EXPECT_EQ(sentFrame(1933)->p1, 0);
    const char *t = "userInfo_uploadWindow";
    EXPECT_EQ(labelText(t, "newCount"), "0 users");
    tap(child<QWidget>(t, "row0"));
    EXPECT_TRUE(popupWithText("Transmission new user not"));
    EXPECT_EQ(sentFrame(1934), nullptr);
    deliver(frame(2933, 0, 0, counters({12, 1, 3, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(labelText(t, "newCount"), "3 users");
    EXPECT_EQ(labelText(t, "allCount"), "old 9users + new 3users");
    tap(child<QWidget>(t, "row1"));
    const gt::Frame *f = waitFrame(1934);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gt::frame(f->cmd, f->p1, f->p2, f->payload), QByteArray::fromHex("c5028e0701000000"));
    EXPECT_FALSE(mw->isMenuTimerActive());
    // Never answered: a failed transmission, and the idle timer runs again.
    int before = soundsOf(203);
    ASSERT_TRUE(gt::waitUntil([&] { return popupWithText("Transmission fail"); }, 3000));
    EXPECT_TRUE(soundsReach(203, before + 1));
    EXPECT_TRUE(mw->isMenuTimerActive());
    struct Result {
        uint8_t p2;
        const char *text;
    };
    for (const Result &r : std::vector<Result>{{0, "Transmission complete"}, {2, "Restore the connection"},
                                               {15, "wireless lock controller"}}) {
        deliver(frame(2934, 0, r.p2));
        EXPECT_TRUE(popupWithText(r.text)) << int(r.p2);
    }
    back(t);
    EXPECT_EQ(active(), "userMenuWindow");
}

TEST_F(UserScreens, InfoSendScreenOnlyNavigates) {
    UserInfoSend send(mw, "userInfoSendTest");
    peer.clear();
    send.show();
    gt::pump(50);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(plain(send.findChild<QLabel *>("label")->text()).isEmpty(), false);
    QMetaObject::invokeMethod(&send, "prevButtonTouch");
    gt::pump(50);
    EXPECT_EQ(active(), "userMenuWindow");
    QMetaObject::invokeMethod(&send, "homeButtonTouch");
    gt::pump(50);
    EXPECT_EQ(active(), "stayWindow");
}

// ---- gallery ---------------------------------------------------------------

TEST_F(UserScreens, GalleryOfTheUserScreens) {
    noShot();  // its shots are the gallery's own
    // Each shot starts without the popups of the one before.
    auto shot = [&](const char *title, std::function<void()> prepare, const char *name = "") {
        auto withoutPopups = [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DialogForm *>(w))
                    d->hide();
            if (prepare)
                prepare();
            gt::pump(50);
        };
        EXPECT_EQ(gt::gallery(mw, title, withoutPopups, name).size(), 2) << title;
    };
    shot("user_searchWindow", nullptr);
    shot("userSearch_cardWindow", nullptr);
    shot("userSearch_faceWindow", nullptr);
    shot("userSearch_idWindow", [&] { child<TextEdit>("userSearch_idWindow", "uid")->setText("01012345678"); });
    shot("userSearch_InfoWindow", [&] {
        auto *info = qobject_cast<UserSearch_userInfo *>(mw->getWindow("userSearch_InfoWindow"));
        QByteArray r = userRecord(2, "0101234567");
        info->GetUserInfo(1, 0, r.size(), r.data());
    });
    shot("userGroupInfoWindow", [&] { deliver(frame(2933, 0, 0, counters({10, 2, 0, 0, 3, 0, 0, 0, 1, 0}))); });
    shot("userInfo_uploadWindow", [&] { deliver(frame(2933, 0, 0, counters({12, 1, 3, 0, 0, 0, 0, 0, 0, 0}))); });
    shot("user_searchWindow", [&] {
        go("userSearch_cardWindow");
        deliver(frame(2973, 1, 1));
    }, "user_searchWindow_notFound");
    shot("userGroupInfoWindow", [&] {
        deliver(frame(2933, 0, 0, counters({10, 2, 0, 0, 3, 0, 0, 0, 1, 0})));
        qobject_cast<UserGroupInfo *>(mw->getWindow("userGroupInfoWindow"))->ShowPopup(16, 0);
    }, "userGroupInfoWindow_deleting");
}

}  // namespace
