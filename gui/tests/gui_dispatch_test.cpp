// The receive dispatcher, driven by frames of a fake term_main: what each
// frame must do to the screens, the records and the link.
#include <gtest/gtest.h>

#include <QTextDocumentFragment>

#include <QLineEdit>
#include <QTest>

#include "dialogform.h"
#include "f_iotest.h"
#include "f_macregtest.h"
#include "f_rtctest.h"
#include "guitest.h"
#include "liveview.h"
#include "mainwindow.h"
#include "recognizewindow.h"
#include "restclass.h"
#include "testsupport.h"
#include "userenroll_face.h"
#include "userenroll_id.h"
#include "usersearch_userinfo.h"
#include "windowform.h"

using gt::frame;
using gt::word;

namespace {

// An authentication record with the user id and the name at their offsets.
static QByteArray infoRecord(int32_t kind, const char *uid, const char *name, int size = 140) {
    QByteArray r(140, '\0');
    QByteArray k = word(kind);
    r.replace(0, 4, k);
    r.replace(26, (int)strlen(uid), uid);
    r.replace(122, (int)strlen(name), name);
    r.replace(90, 9, "photo.jpg");
    return r.left(size);
}

class GuiDispatch : public gt::ScreenTest {
  protected:
    GuiDispatch() : ScreenTest("dispatch_") { menuAtStart = false; }
    void SetUp() override {
        ScreenTest::SetUp();
        // term_main's first snapshot loads a terminal's texts; these cases
        // send none (or their own), so the texts are loaded as it would.
        if (mw)
            mw->changeLanguage(0);
        ASSERT_TRUE(peer.sync(mw));
        peer.clear();
    }
    // Sends a frame and lets the program handle it.
    void deliver(const QByteArray &f, int ms = 200) {
        ScreenTest::deliver(f, ms);
        EXPECT_TRUE(peer.sync(mw));
    }
};

TEST_F(GuiDispatch, FaceGrantShowsUserAndNameOnTheRecognitionScreen) {
    ASSERT_EQ(active(), "stayWindow");
    deliver(frame(3010, 0, 2, infoRecord(1, "1234567", "Kim")));
    ASSERT_EQ(active(), "recognizeWindow");
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_EQ(r->userText(), "1234567<br>Kim");
    uint8_t auth[140];
    mw->GetLastAuth(auth);
    EXPECT_EQ(QByteArray((char *)auth + 26, 16), QByteArray(16, '\0'));
    EXPECT_EQ(QByteArray((char *)auth + 122, 3), "Kim");
}

TEST_F(GuiDispatch, CardGrantShowsTheCardPicture) {
    deliver(frame(3010, 0, 1, infoRecord(1, "77", "Lee")));
    ASSERT_EQ(active(), "recognizeWindow");
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_EQ(r->userText(), "77");
    EXPECT_EQ(r->thumbnailPath(), "/ktr1/image/card_thumbnail.png");
}

TEST_F(GuiDispatch, GrantDuringAMenuOnlyKeepsTheRecord) {
    ASSERT_EQ(mw->changeWindow("setupMenuWindow"), 0);
    deliver(frame(3010, 0, 2, infoRecord(1, "555", "Park")));
    EXPECT_EQ(active(), "setupMenuWindow");
    uint8_t auth[140];
    mw->GetLastAuth(auth);
    EXPECT_EQ(QByteArray((char *)auth + 26, 3), "555");
}

TEST_F(GuiDispatch, MarkupInANameStaysText) {
    deliver(frame(3010, 0, 2, infoRecord(1, "9", "<b>x</b>")));
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_EQ(r->userText(), "9<br>&lt;b&gt;x&lt;/b&gt;");
}

TEST_F(GuiDispatch, ShortAuthRecordIsReadWithinWhatArrived) {
    deliver(frame(3010, 0, 2, infoRecord(1, "123456789012345678", "Kim", 30)));
    ASSERT_EQ(active(), "recognizeWindow");
    auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
    EXPECT_EQ(r->userText(), "1234<br>");
}

// Frames whose whole effect is what the program answers on the link.
struct AnswerCase {
    const char *name;
    const char *screen;
    QByteArray in;
    std::vector<uint16_t> out;
};

TEST_F(GuiDispatch, FramesThatAnswerOnTheLink) {
    std::vector<AnswerCase> cases = {
        {"detect wakes the standby screen", "stayWindow", frame(3011, 1, 0), {2011, 2010}},
        {"detect without p1 does nothing", "stayWindow", frame(3011, 0, 0), {}},
        {"detect on another screen does nothing", "setupMenuWindow", frame(3011, 1, 0), {}},
        {"new users waiting", "stayWindow", frame(3032, 0, 0, word(3)), {2041}},
        {"no new users", "stayWindow", frame(3032, 0, 0, word(0)), {}},
        {"new logs waiting", "stayWindow", frame(3033, 0, 0, word(1)), {2043}},
        {"short count reads as zero", "stayWindow", frame(3033, 0, 0, QByteArray()), {}},
        {"unknown card asks for unsent data", "stayWindow", frame(3021), {2040, 2039}},
        {"live log event asks for unsent data", "stayWindow", frame(3038, 0, 0, QByteArray(68, 0)), {2040, 2039}},
        {"face check off the customer screen turns the camera on", "setupMenuWindow", frame(3023, 0, 0), {2010}},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        mw->changeWindow(c.screen);
        gt::pump(100);  // the screens' own show and hide frames
        ASSERT_TRUE(peer.sync(mw));
        peer.clear();
        deliver(c.in, 300);
        EXPECT_EQ(peer.cmds(), c.out);
        std::vector<gt::Frame> fr = peer.frames();
        if (c.out.size() == 2 && c.out[0] == 2011) {
            EXPECT_EQ(fr[0].p1, 1);
            EXPECT_EQ(fr[1].p1, 1);
        }
    }
}

// Questions that act only when confirmed; frames go on being read meanwhile.
struct QuestionCase {
    const char *name;
    QByteArray in;
    bool confirm;
    uint16_t cmd;      // 0: nothing is sent
    uint8_t p1;
    QByteArray payload;
};

TEST_F(GuiDispatch, QuestionsActWhenConfirmed) {
    QByteArray uid("4242", 4);
    QByteArray uid16 = uid + QByteArray(12, '\0');
    std::vector<QuestionCase> cases = {
        {"upgrade offered, confirmed", frame(2990, 1, 2), true, 1990, 3, QByteArray()},
        {"upgrade offered, cancelled", frame(2990, 1, 2), false, 0, 0, QByteArray()},
        {"failed network deletion, confirmed", frame(2931, 1, 2, infoRecord(1, "4242", "Kim")), true, 1931, 0, uid16},
        {"failed network deletion, cancelled", frame(2931, 1, 2, infoRecord(1, "4242", "Kim")), false, 0, 0, QByteArray()},
        {"unsent logs question", frame(2905, 37, 0), true, 2032, 0, QByteArray()},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DialogForm *> before = mw->findChildren<DialogForm *>();
        deliver(c.in);
        DialogForm *q = nullptr;
        for (DialogForm *d : mw->findChildren<DialogForm *>())
            if (!before.contains(d) && d->isVisible())
                q = d;
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->isModal());
        // The link is still read while the question is open.
        // The standby screen's LCD sleep (2035) may fall into the test; it is
        // not an answer.
        auto notSleep = [](std::vector<gt::Frame> f) {
            f.erase(std::remove_if(f.begin(), f.end(), [](const gt::Frame &x) { return x.cmd == 2035; }), f.end());
            return f;
        };
        peer.clear();
        deliver(frame(3032, 0, 0, word(1)));
        std::vector<gt::Frame> counted = notSleep(peer.answers());
        ASSERT_EQ(counted.size(), 1u);
        EXPECT_EQ(counted[0].cmd, 2041);
        peer.clear();
        QTest::mouseClick(c.confirm ? q->confirmButton : q->cancelButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        gt::pump(800);
        ASSERT_TRUE(peer.sync(mw));
        std::vector<gt::Frame> out = notSleep(peer.answers());
        if (c.cmd == 0) {
            EXPECT_TRUE(out.empty()) << out.size() << " first " << (out.empty() ? 0 : out[0].cmd);
        } else {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].cmd, c.cmd);
            EXPECT_EQ(out[0].p1, c.p1);
            EXPECT_EQ(out[0].payload, c.payload);
        }
    }
}

// Deletions reported to the management server: the user id by where the
// answer carries it.
struct DeletionReportCase {
    const char *name;
    QByteArray in;
    const char *uid;  // nullptr: nothing is reported
};

TEST_F(GuiDispatch, DeletionsReportTheDeletedUserId) {
    QByteArray plain("3131", 4);
    plain += QByteArray(12, '\0');
    std::vector<DeletionReportCase> cases = {
        {"deleted from the user details", frame(2931, 0, 0, plain), "3131"},
        {"person deleted by the face daemon", frame(2931, 2, 0, infoRecord(0, "4242", "")), "4242"},
        {"person deletion without a whole record", frame(2931, 2, 0, plain), "3131"},
        {"deletion failed", frame(2931, 0, 1), nullptr},
    };
    for (const DeletionReportCase &c : cases) {
        SCOPED_TRACE(c.name);
        int before = RestClass::sentCodes().count(9);
        deliver(c.in);
        if (!c.uid) {
            EXPECT_EQ(RestClass::sentCodes().count(9), before);
            continue;
        }
        ASSERT_EQ(RestClass::sentCodes().count(9), before + 1);
        FR36_Parameter rec = RestClass::lastParameter(9).value<FR36_Parameter>();
        EXPECT_EQ(rec.field[0], "0");
        EXPECT_EQ(rec.field[1], c.uid);
    }
}

TEST_F(GuiDispatch, FirmwareUpgradeStartLocksScreenSwitching) {
    deliver(frame(2990, 2, 0));
    EXPECT_EQ(active(), "upgradingWindow");
    EXPECT_EQ(mw->changeWindow("stayWindow"), -1);
    EXPECT_EQ(mw->changeWindow("liveWindow"), -1);
    EXPECT_EQ(active(), "upgradingWindow");
}

// A settings snapshot with the language byte set.
static QByteArray snapshot(uint8_t language) {
    QByteArray menu(380, '\0');
    menu[155] = char(language);
    return menu;
}

TEST_F(GuiDispatch, HardwareErrorShowsTheErrorPopupAtOnce) {
    deliver(frame(2908, 0, 0, snapshot(1)));
    deliver(frame(6003, 0, 0, word(0x10)), 300);
    DialogForm *p = mw->getErrorPopup();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->infoText->text(), "Network error\n");
    EXPECT_FALSE(p->infoText->text().contains("Touch"));
}

TEST_F(GuiDispatch, FactoryMacAndTofResults) {
    auto *mac = qobject_cast<f_macRegTest *>(mw->getWindow("f_macRegTestWindow"));
    auto *io = qobject_cast<f_ioTest *>(mw->getWindow("f_ioTestWindow"));
    deliver(frame(4036, 3, 0, QByteArray("\x00\x1A\x2B\x3C\x4D\x5E", 6)));
    EXPECT_EQ(mac->macEdit->text(), "00:1A:2B:3C:4D:5E");
    deliver(frame(4036, 3, 0, QByteArray("\x01\x02\x03", 3)));
    EXPECT_EQ(mac->macEdit->text(), "00:1A:2B:3C:4D:5E") << "a short MAC changes nothing";
    mw->factoryTofTest = true;
    deliver(frame(4021, 3, 1, QByteArray("123")));
    EXPECT_EQ(io->tofResult->text(), "Detected( 123)");
    deliver(frame(4017, 3, 0));
    EXPECT_EQ(io->exitButtonResult->text(), "Press");
    deliver(frame(4017, 2, 1));
    EXPECT_EQ(io->exitButtonResult->text(), "Press") << "p1 other than 3 is not a result";
    // The date-time field shows the terminal's clock, not the payload.
    ASSERT_EQ(board.act({"set-time", "2027-03-04 05:06:07"}), 0);
    deliver(frame(4034, 3, 0, QByteArray(8, '\x01')));
    auto *rtc = qobject_cast<f_rtcTest *>(mw->getWindow("f_rtcTestWindow"));
    EXPECT_TRUE(rtc->dateTimeEdit->text().startsWith("2027-03-04 05:0")) << rtc->dateTimeEdit->text().toStdString();
}

TEST_F(GuiDispatch, DistanceButtonAddsTheReadingToThePresenceResult) {
    ASSERT_EQ(mw->changeWindow("f_ioTestWindow"), 0);
    auto *io = qobject_cast<f_ioTest *>(mw->getWindow("f_ioTestWindow"));
    ASSERT_FALSE(mw->factoryTofTest);
    struct {
        bool on;
        const char *label;
    } steps[] = {{true, "Detected( 57)"}, {false, "Detected"}};
    for (const auto &st : steps) {
        SCOPED_TRACE(st.label);
        QTest::mouseClick(io->distanceButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_TRUE(gt::waitUntil([&] { return mw->factoryTofTest == st.on; }, 2000));
        deliver(frame(4021, 3, 1, QByteArray("57")));
        EXPECT_EQ(io->tofResult->text(), st.label);
    }
}

// The card step of an enrolment: what the screen sends on for the card read
// (2921) and for a card change (2947), by the user's authentication method.
struct CardStepCase {
    const char *name;
    uint8_t method;
    bool fromLiveView;
    QByteArray in;
    std::vector<uint16_t> out;
};

TEST_F(GuiDispatch, CardStepSendsOnByTheAuthenticationMethod) {
    QByteArray card("A1B2C3D4000", 11);
    card += QByteArray(5, '\0');
    std::vector<CardStepCase> cases = {
        {"card only is saved", 0, false, frame(2921, 0, 0, card), {1920}},
        {"face or card goes to the face step", 2, false, frame(2921, 0, 0, card), {2011, 2010}},
        {"face and card from the live view", 3, true, frame(2921, 0, 0, card), {2011, 2010, 1908}},
        {"face only sends nothing", 1, false, frame(2921, 0, 0, card), {}},
        {"card change saved", 1, false, frame(2947, 0, 0, card), {1940}},
        {"card change refused", 1, false, frame(2947, 1, 0, card), {}},
    };
    for (const CardStepCase &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t user[486] = {0};
        user[1] = c.method;
        memcpy(user + 6, "1001", 4);
        mw->SetGuiUser(user);
        mw->enrollFromLive = c.fromLiveView;
        mw->changeWindow("stayWindow");
        ASSERT_EQ(mw->changeWindow("userEnroll_cardTagWindow"), 0);
        gt::pump(100);
        ASSERT_TRUE(peer.sync(mw));
        peer.clear();
        deliver(c.in, 300);
        std::vector<gt::Frame> out = peer.answers();
        std::vector<uint16_t> cmds;
        for (const gt::Frame &f : out)
            cmds.push_back(f.cmd);
        EXPECT_EQ(cmds, c.out);
        uint8_t now[486];
        mw->GetGuiUser(now);
        for (const gt::Frame &f : out) {
            if (f.cmd == 1920) {
                EXPECT_EQ(f.payload, QByteArray((const char *)now, 486));
            }
            if (f.cmd == 1940) {  // the changed card takes the place of the user key
                EXPECT_EQ(f.payload, QByteArray((const char *)now, 486).replace(6, 16, card));
            }
            if (f.cmd == 1920) {
                EXPECT_EQ(f.payload.mid(22, 16), card) << "the card read is in the saved record";
            }
            if (f.cmd == 1908) {
                EXPECT_EQ(f.payload, QByteArray("\x06\x00", 2));
            }
            if (f.cmd == 2011) {
                EXPECT_EQ(f.p1, 2);
            }
            if (f.cmd == 2010) {
                EXPECT_EQ(f.p1, 1);
                EXPECT_EQ(f.p2, 1);
            }
        }
    }
    mw->enrollFromLive = false;
}

TEST_F(GuiDispatch, CardAlreadyInUseAsksAndReturnsToTheUserMenu) {
    deliver(frame(2908, 0, 0, snapshot(1)));
    ASSERT_EQ(mw->changeWindow("userEnroll_cardTagWindow"), 0);
    QList<DialogForm *> before = mw->findChildren<DialogForm *>();
    deliver(frame(2921, 1, 0, QByteArray(16, '7')));
    DialogForm *q = nullptr;
    for (DialogForm *d : mw->findChildren<DialogForm *>())
        if (!before.contains(d) && d->isVisible())
            q = d;
    ASSERT_NE(q, nullptr);
    QString text = mw->getScript("Info_CardAlreadyRegistered").script;
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(q->infoText->text().contains(text)) << q->infoText->text().toStdString();
    EXPECT_EQ(active(), "userEnroll_cardTagWindow");
    QTest::mouseClick(q->confirmButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userMenuWindow"; }, 2000));
}

// Answers that move an enrolment or a log search on to its next screen.
struct NextScreenCase {
    const char *name;
    const char *screen;
    uint8_t method;
    QByteArray in;
    const char *next;
    const char *uid;  // the user id in the record afterwards
};

TEST_F(GuiDispatch, AnswersMoveOnToTheNextScreen) {
    auto u16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    std::vector<NextScreenCase> cases = {
        {"automatic id, card first", "userEnroll_qualWindow", 0, frame(3030, 1, 0, u16(42)), "userEnroll_cardTagWindow", "A0000000042"},
        {"automatic id, face and card", "userEnroll_qualWindow", 3, frame(3030, 1, 0, u16(300)), "userEnroll_cardTagWindow", "A0000000300"},
        // The live view enrols with the self-enrolment method (snapshot byte 166, 0 here).
        {"automatic id from the live view", "liveWindow", 1, frame(3030, 1, 0, u16(7)), "userEnroll_cardTagWindow", "A0000000007"},
        {"every id taken", "userEnroll_qualWindow", 0, frame(3030, 1, 0, u16(0xFFFF)), "userEnroll_qualWindow", "old"},
        {"short answer", "liveWindow", 0, frame(3030, 1, 0, QByteArray(1, 5)), "liveWindow", "old"},
        // A count that no search of the shown search screen waits for opens nothing.
        {"late log count", "stayWindow", 0, frame(2976, 0, 0, word(3)), "stayWindow", "old"},
        {"no log events", "info_logSearchWindow", 0, frame(2976, 0, 0, word(0)), "info_logSearchWindow", "old"},
    };
    for (const NextScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t user[486] = {0};
        user[1] = c.method;
        memcpy(user + 6, "old", 3);
        mw->SetGuiUser(user);
        mw->changeWindow("setupMenuWindow");
        ASSERT_EQ(mw->changeWindow(c.screen), 0);
        deliver(c.in);
        EXPECT_EQ(active(), c.next);
        mw->GetGuiUser(user);
        EXPECT_EQ(QByteArray((const char *)user + 6, 16), QByteArray(c.uid) + QByteArray(16 - (int)strlen(c.uid), '\0'));
    }
}

// The cloud screen shows term_main's answer: saved, or not (p2 1).
TEST_F(GuiDispatch, CloudScreenConfirmsTheNetworkSettings) {
    struct Case {
        uint8_t p1, p2;
        const char *text;
    } cases[] = {{4, 0, "ListItem_NetworkConfigurationComplete"}, {0, 1, "ListItem_NetworkConfigurationFailed"}};
    deliver(frame(2908, 0, 0, snapshot(1)));
    ASSERT_EQ(mw->changeWindow("cloudWindow"), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QList<DialogForm *> before = mw->findChildren<DialogForm *>();
        deliver(frame(2986, c.p1, c.p2));
        DialogForm *q = nullptr;
        for (DialogForm *d : mw->findChildren<DialogForm *>())
            if (!before.contains(d) && d->isVisible())
                q = d;
        ASSERT_NE(q, nullptr);
        QString text = mw->getScript(c.text).script;
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(q->infoText->text().contains(text));
        EXPECT_FALSE(mw->getPopupForm()->isVisible()) << "not the network-failure popup";
    }
}

TEST_F(GuiDispatch, UserSearchShowsTheFoundUserUntilItIsDeleted) {
    auto *info = qobject_cast<UserSearch_userInfo *>(mw->getWindow("userSearch_InfoWindow"));
    QByteArray record(486, '\0');
    record.replace(6, 16, "1234567890123456");
    ASSERT_EQ(mw->changeWindow("userSearch_idWindow"), 0);
    deliver(frame(2973, 0, 0, record));
    ASSERT_EQ(active(), "userSearch_InfoWindow");
    EXPECT_EQ(info->userIdLabel->text(), "1234567890123");
    deliver(frame(2931, 0, 1));  // the deletion failed: the details stay
    EXPECT_EQ(info->userIdLabel->text(), "1234567890123");
    deliver(frame(2931, 0, 0, record.mid(6, 16)));
    EXPECT_TRUE(info->userIdLabel->text().isEmpty());
}

TEST_F(GuiDispatch, FaceEnrolmentShowsItsProgress) {
    auto *face = qobject_cast<UserEnroll_Face *>(mw->getWindow("userEnroll_FaceWindow"));
    ASSERT_EQ(mw->changeWindow("userEnroll_FaceWindow"), 0);
    QLabel *percent = face->findChild<QLabel *>("percent");
    ASSERT_NE(percent, nullptr);
    // The person starts the pictures: the progress shows from then on.
    ASSERT_TRUE(tap(face->findChild<QWidget *>("start_button")));
    auto shown = [&] { return QTextDocumentFragment::fromHtml(percent->text()).toPlainText(); };
    deliver(frame(3001, 0, 2));  // the second of four steps
    EXPECT_EQ(shown(), "40%");
    deliver(frame(3001, 1, 100, QByteArray(136, '\0')));
    EXPECT_EQ(shown(), "100%");
    EXPECT_EQ(face->lastCall, "enrollResult(1,136)");
}

TEST_F(GuiDispatch, AnswerForAScreenNotShownIsDropped) {
    auto *idScreen = qobject_cast<UserEnroll_ID *>(mw->getWindow("userEnroll_IDWindow"));
    deliver(frame(2923, 1, 0));
    EXPECT_TRUE(idScreen->lastCall.isEmpty());
    ASSERT_EQ(mw->changeWindow("userEnroll_IDWindow"), 0);
    deliver(frame(2923, 2, 0));
    EXPECT_EQ(idScreen->lastCall, "RegCertiNumError(2)");
}

TEST_F(GuiDispatch, SnapshotsAndCountersFillTheSettingsRecord) {
    QByteArray menu(380, '\0');
    for (int i = 0; i < 380; i++)
        menu[i] = char(i & 0x7F);
    menu[155] = 1;  // English
    deliver(frame(2908, 0, 0, menu));
    EXPECT_EQ(mw->guiMenuByte(100), 100);
    EXPECT_EQ(mw->getScript("Dialog_ButtonConfirm").script, "OK");
    // A short default snapshot keeps what arrived and zeroes the rest.
    deliver(frame(2907, 0, 0, QByteArray(10, '\x05')));
    EXPECT_EQ(mw->guiMenuByte(9), 5);
    EXPECT_EQ(mw->guiMenuByte(10), 0);
    EXPECT_EQ(mw->guiMenuByte(200), 0);
    QByteArray counters(40, '\x07');
    deliver(frame(2933, 1, 0, counters));
    EXPECT_EQ(mw->guiMenuByte(8), 7);
    EXPECT_EQ(mw->guiMenuByte(47), 7);
    EXPECT_EQ(mw->guiMenuByte(48), 0);
}

TEST_F(GuiDispatch, CameraOnOpensTheLiveView) {
    deliver(frame(3028, 1, 0), 400);
    EXPECT_EQ(active(), "liveWindow");
}

TEST_F(GuiDispatch, FaceBoxesOfAnyValuesStayOnAScreenSizedRange) {
    deliver(frame(3028, 1, 0), 400);
    ASSERT_EQ(active(), "liveWindow");
    auto *live = qobject_cast<LiveView *>(mw->getWindow("liveWindow"));
    ASSERT_NE(live, nullptr);
    struct Case {
        const char *name;
        int32_t x, y, w, h;
        QRect want;
    };
    const int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    const Case cases[] = {
        {"ordinary box", 100, 200, 50, 60, QRect(100, 200, 50, 60)},
        {"largest values", kMax, kMax, kMax, kMax, QRect(QPoint(32767, 32767), QPoint(32767, 32767))},
        {"smallest values", kMin, kMin, kMin, kMin, QRect(QPoint(-32768, -32768), QPoint(-32768, -32768))},
        {"far corner past the end", 10, 20, kMax, kMax, QRect(QPoint(10, 20), QPoint(32767, 32767))},
        {"negative size", 10, 20, kMin, kMin, QRect(QPoint(10, 20), QPoint(-32768, -32768))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray rec(136, '\0');
        const int32_t v[4] = {c.x, c.y, c.w, c.h};
        memcpy(rec.data(), v, sizeof v);
        deliver(frame(3000, 1, 0, rec));
        EXPECT_EQ(live->trackingBox(), c.want);
    }
}

TEST_F(GuiDispatch, BadFramesAreSurvived) {
    std::vector<QByteArray> bad = {
        frame(7777, 1, 2, QByteArray(12, 'q')),   // unknown command
        frame(2905, 99, 0),                       // notice kind without popup
        frame(3039, 0, 0, word(7)),               // deletion class without text
        frame(2924, 9, 0),                        // registration result without text
        frame(3000, 0, 0, QByteArray(3, 1)),      // short face box
        frame(2973, 0, 0, QByteArray(2, 1)),      // user info off its screens
        frame(2931, 1, 2, QByteArray(20, 'u')),   // failed deletion, record too short
        frame(3029, 0, 0, QByteArray(10, 0)),     // unknown face with REST off
    };
    for (const QByteArray &f : bad)
        deliver(f, 100);
    EXPECT_FALSE(mw->getPopupForm()->isVisible());
    EXPECT_TRUE(mw->isLinkUp());
    peer.clear();
    deliver(frame(3032, 0, 0, word(1)));
    EXPECT_EQ(peer.cmds(), std::vector<uint16_t>({2041}));
    EXPECT_EQ(active(), "stayWindow");
}

} // namespace
