// The sound settings and the two sound-choice screens through a fake
// term_main: the volume heard at every step and taken back unless saved,
// the samples of the choices, the saves and their popups.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "labelbutton.h"
#include "mainwindow.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "testsupport.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "widgetbutton.h"
#include "windowform.h"

using gt::frame;

namespace {

class Sound : public gt::ScreenTest {
  protected:
    Sound() : ScreenTest("sound_") {
        menu[133] = 80;
        menu[134] = 1;
        menu[135] = 0;
    }
    void sendMenu() override { holdMenu(menu); }
    // The screen comes up with nothing of the screen before still on the way.
    void go(const char *title) {
        mw->changeWindow("stayWindow");
        gt::pump(150);
        peer.clear();
        ASSERT_EQ(mw->changeWindow(title), 0) << title;
    }
    void tap(QWidget *w) {
        ASSERT_TRUE(w);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        gt::pump(250);
    }
    void call(const char *slot) { QMetaObject::invokeMethod(mw->getActivateWindowForm(), slot); }
    static bool isSound(const gt::Frame &f) { return f.cmd >= 1954 && f.cmd <= 1956; }
    int count() {
        int n = 0;
        for (const gt::Frame &f : peer.answers())
            n += isSound(f);
        return n;
    }
    // The sound commands sent so far, as hex; waits for `atLeast` of them,
    // then a little longer so that one too many shows.
    QStringList sent(int atLeast = 0) {
        if (atLeast > 0)
            gt::waitUntil([&] { return count() >= atLeast; }, 3000);
        gt::pump(atLeast > 0 ? 80 : 250);
        QStringList out;
        for (const gt::Frame &f : peer.answers())
            if (isSound(f))
                out << QString(frame(f.cmd, f.p1, f.p2, f.payload).toHex(' ')).toUpper();
        return out;
    }
    uint8_t shellByte(int off) {
        uint8_t m[380];
        mw->GetGuiMenu(m);
        return m[off];
    }
    // The marks of a choice screen: the rows that show "O".
    std::vector<int> marked() {
        std::vector<int> out;
        for (int i = 0;; i++) {
            QLabel *mark = child<QLabel>(qPrintable(QString("mark%1").arg(i)));
            if (!mark)
                return out;
            if (mark->text() == "O")
                out.push_back(i);
        }
    }
};

TEST_F(Sound, VolumeIsHeardAtEveryStepAndTakenBackUnlessSaved) {
    struct Case {
        int stored;
        const char *taps;   // '-' minus, '+' plus
        const char *leave;  // slot that ends the case
        const char *screen; // where it ends
        QStringList frames;
        int shown;          // the stepper's value at the end
    } cases[] = {
        {80, "---", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 50 00 00", "C5 02 A3 07 01 46 00 00", "C5 02 A3 07 01 3C 00 00", "C5 02 A3 07 01 32 00 00",
          "C5 02 A3 07 01 50 00 00"}, 50},
        {80, "-", "homeButtonTouch", "stayWindow",
         {"C5 02 A3 07 01 50 00 00", "C5 02 A3 07 01 46 00 00", "C5 02 A3 07 01 50 00 00"}, 70},
        // A saved volume is the one in force from then on.
        {50, "-S", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 32 00 00", "C5 02 A3 07 01 28 00 00", "C5 02 A2 07 01 00 03 00 28 01 00",
          "C5 02 A3 07 01 28 00 00"}, 40},
        // The ends hold; a value off the grid moves by 10 up to the end.
        {0, "-", "prevButtonTouch", "enviWindow", {"C5 02 A3 07 01 00 00 00", "C5 02 A3 07 01 00 00 00"}, 0},
        {100, "+", "prevButtonTouch", "enviWindow", {"C5 02 A3 07 01 64 00 00", "C5 02 A3 07 01 64 00 00"}, 100},
        {5, "-", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 05 00 00", "C5 02 A3 07 01 00 00 00", "C5 02 A3 07 01 05 00 00"}, 0},
        {85, "++", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 55 00 00", "C5 02 A3 07 01 5F 00 00", "C5 02 A3 07 01 64 00 00",
          "C5 02 A3 07 01 55 00 00"}, 100},
        // Above the range: shown and sent as stored; plus stops at the end,
        // minus steps down from the stored value.
        {120, "+", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 78 00 00", "C5 02 A3 07 01 64 00 00", "C5 02 A3 07 01 78 00 00"}, 100},
        {120, "-", "prevButtonTouch", "enviWindow",
         {"C5 02 A3 07 01 78 00 00", "C5 02 A3 07 01 6E 00 00", "C5 02 A3 07 01 78 00 00"}, 110},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.stored).arg(c.taps).arg(c.leave).toStdString());
        setMenu({{133, c.stored}});
        go("enviSoundWindow");
        ASSERT_EQ(sent(1).value(0), c.frames[0]) << "the show puts the stored volume on the speaker";
        PlusMinusButton *volume = child<PlusMinusButton>("volume");
        for (const char *t = c.taps; *t; t++) {
            if (*t == 'S')
                call("saveButtonTouch");
            else
                tap(volume->findChild<LabelButton *>(*t == '-' ? "minusIcon" : "plusIcon"));
        }
        EXPECT_EQ(volume->getVal(), c.shown);
        EXPECT_EQ(plain(volume->findChild<QLabel *>("label")->text()),
                  plain(mw->getScript("Arg_PlusMinusDecoPercent").script).arg(c.shown));
        call(c.leave);
        EXPECT_EQ(active(), c.screen);
        EXPECT_EQ(sent(c.frames.size()), c.frames);
        // The next show starts from the shell's snapshot again.
        go("enviSoundWindow");
        EXPECT_EQ(child<PlusMinusButton>("volume")->getVal(), c.taps[strlen(c.taps) - 1] == 'S' ? c.shown : c.stored);
        setMenu({{133, 80}});
    }
}

TEST_F(Sound, RowsShowTheStoredSounds) {
    struct Case {
        int alarm, fail;
        const char *alarmKey, *failKey;
    } cases[] = {{1, 0, "Button_No1", "Button_NotUse"},
                 {2, 1, "Button_No2", "Button_No1"},
                 {3, 2, "Button_No3", "Button_No2"},
                 {0, 3, "Button_No3", "Button_No3"},
                 {9, 7, "Button_No3", "Button_No3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        setMenu({{134, c.alarm}, {135, c.fail}});
        go("enviSoundWindow");
        EXPECT_EQ(plain(child<QLabel>("alarmValue")->text()), script(c.alarmKey));
        EXPECT_EQ(plain(child<QLabel>("failValue")->text()), script(c.failKey));
        EXPECT_TRUE(child<MenuButtonDepth3>("volumeRow")->isVisible());
        EXPECT_TRUE(child<MenuButtonDepth3>("failRow")->isVisible());
        EXPECT_FALSE(child<MenuButtonDepth3>("alarmRow")->isVisible()) << "the alarm row is never offered";
        EXPECT_EQ(plain(child<MenuButtonDepth3>("failRow")->title->text()), script("Button_AuthFailure"));
        EXPECT_EQ(plain(child<TopDepth_3depth>("bar")->label->text()), script("TopDepthTitle_SoundSetting"));
    }
    // The failure row leads to its choice; the hidden row's target is complete too.
    go("enviSoundWindow");
    tap(child<MenuButtonDepth3>("failRow"));
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "enviSound_RecogFail"; }, 1000)) << active().toStdString();
    go("enviSoundWindow");
    call("moveAlarmSound");
    EXPECT_EQ(active(), "enviSound_Alarm");
    // The bars' own signals: back from a choice, home from the sound screen, save.
    emit child<TopMenu>("top")->leftButtonTouch();
    EXPECT_EQ(active(), "enviSoundWindow");
    gt::pump(150);
    peer.clear();
    emit child<TopDepth_3depth>("bar")->pressBtn2();
    EXPECT_EQ(sent(1), QStringList{"C5 02 A2 07 01 00 03 00 50 09 07"});
    emit child<TopMenu>("top")->rightButtonTouch();
    EXPECT_EQ(active(), "stayWindow");
}

TEST_F(Sound, SaveShowsCompletionOnlyForASavedReply) {
    struct Case {
        const char *screen;
        int p1;
        bool done;
    } cases[] = {{"enviSoundWindow", 0, true},     {"enviSoundWindow", 1, false},
                 {"enviSound_RecogFail", 0, true}, {"enviSound_RecogFail", 3, false},
                 {"enviSound_Alarm", 0, true},     {"enviSound_Alarm", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.p1));
        go(c.screen);
        call("saveButtonTouch");
        QStringList s = sent(2);
        EXPECT_TRUE(s.contains("C5 02 A2 07 01 00 03 00 50 01 00")) << s.join("|").toStdString();
        EXPECT_TRUE(popupWith("ListItem_SavingConfiguring"));
        // The shell holds the section before term_main answers.
        EXPECT_EQ(shellByte(133), 80);
        peer.send(frame(2954, (uint8_t)c.p1, 0));
        if (c.done) {
            EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete"));
            EXPECT_FALSE(popups().contains(script("ListItem_SavingConfiguring")));
        } else {
            gt::pump(300);
            EXPECT_FALSE(popups().contains(script("ListItem_ConfigurationComplete")));
        }
        // Either popup closes after its 3 seconds.
        EXPECT_TRUE(gt::waitUntil([&] { return popups().isEmpty(); }, 4500)) << popups().join("|").toStdString();
    }
    // A reply under another screen reaches none of them.
    go("enviWindow");
    peer.send(frame(2954, 0, 0));
    gt::pump(300);
    EXPECT_TRUE(popups().isEmpty());
    EXPECT_EQ(active(), "enviWindow");
}

TEST_F(Sound, ChoicesPlayTheirSampleAndSaveTheirByte) {
    struct Case {
        const char *screen;
        int offset, stored;
        std::vector<int> marked;  // on show
        const char *onShow;
        int tapRow;               // -1: none
        const char *onTap;
        const char *save;         // the 1954 frame
    } cases[] = {
        {"enviSound_RecogFail", 135, 0, {0}, "C5 02 A4 07 02 00 00 00", -1, nullptr, "C5 02 A2 07 01 00 03 00 50 01 00"},
        {"enviSound_RecogFail", 135, 2, {2}, "C5 02 A4 07 02 02 00 00", 3, "C5 02 A4 07 02 03 00 00",
         "C5 02 A2 07 01 00 03 00 50 01 03"},
        {"enviSound_RecogFail", 135, 1, {1}, "C5 02 A4 07 02 01 00 00", 0, "C5 02 A4 07 02 00 00 00",
         "C5 02 A2 07 01 00 03 00 50 01 00"},
        // A stored value that matches no row marks none and goes back unchanged.
        {"enviSound_RecogFail", 135, 7, {}, "C5 02 A4 07 02 07 00 00", -1, nullptr, "C5 02 A2 07 01 00 03 00 50 01 07"},
        {"enviSound_Alarm", 134, 1, {0}, "C5 02 A4 07 01 01 00 00", 2, "C5 02 A4 07 01 03 00 00",
         "C5 02 A2 07 01 00 03 00 50 03 00"},
        {"enviSound_Alarm", 134, 0, {}, "C5 02 A4 07 01 00 00 00", -1, nullptr, "C5 02 A2 07 01 00 03 00 50 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.stored));
        setMenu({{134, 1}, {135, 0}, {c.offset, c.stored}});
        go(c.screen);
        EXPECT_EQ(sent(1), QStringList{c.onShow});
        EXPECT_EQ(marked(), c.marked);
        QStringList want{c.onShow};
        if (c.tapRow >= 0) {
            tap(child<MenuButtonDepth3>(qPrintable(QString("choice%1").arg(c.tapRow))));
            EXPECT_EQ(marked(), std::vector<int>{c.tapRow});
            want << c.onTap;
            EXPECT_EQ(sent(2), want);
        }
        call("saveButtonTouch");
        want << c.save;
        EXPECT_EQ(sent(want.size()), want);
        EXPECT_EQ(shellByte(c.offset), (uint8_t)QByteArray::fromHex(QByteArray(c.save).replace(' ', "")).at(
                                           c.offset == 135 ? 10 : 9));
    }
}

TEST_F(Sound, LeavingAChoiceStopsTheSampleAndDropsTheEdit) {
    struct Case {
        const char *screen, *leave, *to;
        const char *stop;
    } cases[] = {{"enviSound_RecogFail", "prevButtonTouch", "enviSoundWindow", "C5 02 A4 07 02 00 00 00"},
                 {"enviSound_RecogFail", "homeButtonTouch", "stayWindow", "C5 02 A4 07 02 00 00 00"},
                 {"enviSound_Alarm", "prevButtonTouch", "enviSoundWindow", "C5 02 A4 07 01 00 00 00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.leave);
        go(c.screen);
        tap(child<MenuButtonDepth3>("choice2"));
        sent(2);
        peer.clear();
        call(c.leave);
        EXPECT_EQ(active(), c.to);
        // Back on the sound screen its show sets the volume first; the stop comes last.
        QStringList s = sent(QString(c.to) == "enviSoundWindow" ? 2 : 1);
        ASSERT_FALSE(s.isEmpty());
        EXPECT_EQ(s.last(), c.stop) << s.join("|").toStdString();
        if (QString(c.to) == "enviSoundWindow") {
            EXPECT_EQ(s, (QStringList{"C5 02 A3 07 01 50 00 00", c.stop}));
            EXPECT_EQ(plain(child<QLabel>("failValue")->text()), script("Button_NotUse"));
        }
        EXPECT_EQ(shellByte(134), 1);
        EXPECT_EQ(shellByte(135), 0);
    }
    // Saved on the choice, back before the answer: the sound screen shows the completion.
    go("enviSound_RecogFail");
    tap(child<MenuButtonDepth3>("choice3"));
    call("saveButtonTouch");
    call("prevButtonTouch");
    EXPECT_EQ(plain(child<QLabel>("failValue")->text()), script("Button_No3"));
    peer.send(frame(2954, 0, 0));
    EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete"));
}

TEST_F(Sound, Gallery) {
    noShot();  // its shots are the gallery's own
    struct Shot {
        const char *title;
        std::function<void()> prepare;
    } shots[] = {
        {"enviSoundWindow", nullptr},
        {"enviSound_RecogFail", nullptr},
        {"enviSound_Alarm", nullptr},
    };
    setMenu({{135, 2}});
    // Named apart from the shell's gallery, which shows the same screens as they come up.
    for (const Shot &s : shots)
        EXPECT_EQ(gt::gallery(mw, s.title, s.prepare, QString("sound_") + s.title).size(), 2) << s.title;
}

}  // namespace
