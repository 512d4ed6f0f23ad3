// The settings screens driven through a fake term_main: what each save
// sends, what it refuses, the popups and the screen changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

#include "combobox.h"
#include "dialogform.h"
#include "enviscreen.h"
#include "guitest.h"
#include "inoutbuttonform.h"
#include "labelbutton.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "rebootdialog.h"
#include "scrollmenuform.h"
#include "setupdefault.h"
#include "setupmenu.h"
#include "testsupport.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_2depth.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "touchkeyform.h"
#include "widgetbutton.h"
#include "windowform.h"

using gt::frame;

namespace {

const char *const kScreens[] = {"setupMenuWindow", "setupDefaultWindow", "enviWindow",     "enviFaceWindow",
                                "enviScreenWindow", "workMenuWindow",    "foodMenuWindow"};

class Settings : public gt::ScreenTest {
  protected:
    Settings() : ScreenTest("settings_") {
        auto set = [&](int off, std::initializer_list<int> v) {
            for (int b : v)
                menu[off++] = char(b);
        };
        set(0, {1, 0, 2});
        set(110, {2, 0, 0, 0, 0});
        set(120, {2, 0, 1, 0, 2});
        set(128, {2, 2});
        set(148, {0, 1, 0, 1, 1, 0, 2, 0, 1, 1, 0, 1, 0});
        set(160, {4});
        set(175, {0, 3});
        set(187, {6, 0, 10, 0, 17, 0, 6, 0, 6, 0, 10, 0, 17, 0, 6, 0, 0});
        set(244, {0x34, 0x12});
        menu.replace(311, 4, "1234");
    }
    void sendMenu() override { holdMenu(menu); }
    void go(const char *title) {
        mw->changeWindow("stayWindow");
        ASSERT_EQ(mw->changeWindow(title), 0) << title;
        gt::pump(30);
        EXPECT_TRUE(peer.sync(mw));
        peer.clear();
    }
    bool tap(QWidget *w) { return ScreenTest::tap(w, 100); }
    // The settings commands sent (not the sounds, counters or screen states), as hex.
    // Waits for `atLeast` of them, or a while when none is expected.
    QStringList sent(int atLeast = 0) {
        if (atLeast > 0)
            gt::waitUntil([&] { return count() >= atLeast; }, 3000);
        gt::pump(atLeast > 0 ? 50 : 250);
        EXPECT_TRUE(peer.sync(mw));
        QStringList out;
        for (const gt::Frame &f : peer.answers())
            if ((f.cmd >= 1950 && f.cmd <= 1958) || (f.cmd >= 1981 && f.cmd <= 1987))
                out << QString(frame(f.cmd, f.p1, f.p2, f.payload).toHex(' ')).toUpper();
        return out;
    }
    int count() {
        int n = 0;
        for (const gt::Frame &f : peer.answers())
            n += (f.cmd >= 1950 && f.cmd <= 1958) || (f.cmd >= 1981 && f.cmd <= 1987);
        return n;
    }
    int sounds203() {
        int n = 0;
        for (const gt::Frame &f : peer.frames())
            n += f.cmd == 1908 && f.payload == QByteArray("\xCB\x00", 2);
        return n;
    }
    // Answers the modal question that `action` opens.
    void answer(bool confirm, const std::function<void()> &action) {
        QTimer::singleShot(300, [this, confirm] {
            auto *d = qobject_cast<DialogForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            tap(confirm ? (QWidget *)d->confirmButton : (QWidget *)d->cancelButton);
        });
        action();
        gt::pump(100);
    }
    void type(TextEdit *f, const QString &text) {
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    SetupMenu *setup() { return qobject_cast<SetupMenu *>(mw->getWindow("setupMenuWindow")); }
};

TEST_F(Settings, DeviceNumberIsCheckedBeforeTheSave) {
    struct Case {
        const char *typed;
        const char *frame;  // empty: refused
    } cases[] = {{"0", ""}, {"65536", ""}, {"", ""}, {"12a", ""}, {"1", "C5 02 BD 07 01 00 1B 00 01 00"},
                 {"65535", "C5 02 BD 07 01 00 1B 00 FF FF"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        go("setupMenuWindow");
        child<TextEdit>("deviceNo")->setText(c.typed);
        setup()->saveData();
        QStringList s = sent(*c.frame ? 1 : 0);
        if (!*c.frame) {
            EXPECT_TRUE(s.isEmpty()) << s.join("|").toStdString();
            EXPECT_TRUE(popupWith("ListItem_Between1N65535"));
            uint8_t m[380];
            mw->GetGuiMenu(m);
            EXPECT_EQ(m[244], 0x34) << "the shell's snapshot is untouched";
        } else {
            ASSERT_EQ(s.size(), 1);
            EXPECT_TRUE(s[0].startsWith(c.frame)) << s[0].toStdString();
            EXPECT_TRUE(popupWith("Dialog_Saving"));
        }
    }
}

TEST_F(Settings, SetupMenuSavesItsSectionOnceASecond) {
    menu.replace(311, 11, QByteArray("ABCDEFGHIJK", 11));  // fills all eleven bytes
    setMenu({{153, 5}, {156, 0}, {167, 2}});
    go("setupMenuWindow");
    TextEdit *pwd = child<TextEdit>("password");
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pwd->text(), "ABCDEFGHIJ") << "at most ten characters are taken";
    EXPECT_EQ(child<ComboBox>("switchType")->currentIndex(), -1);
    EXPECT_EQ(child<ComboBox>("timeSource")->currentIndex(), 1);
    WidgetButton *save = child<TopDepth_2depth>("bar")->findChild<WidgetButton *>("btn_layout");
    tap(save);
    tap(save);
    sent(1);
    gt::pump(300);
    QStringList s = sent();
    ASSERT_EQ(s.size(), 1) << s.join("|").toStdString();
    // Switch type none chosen (255), time source 2, tamper 0, password zero-padded.
    EXPECT_EQ(s[0].toStdString(), "C5 02 BD 07 01 00 1B 00 34 12 00 00 00 01 00 01 01 FF 02 00 02 03 04 00 "
                                  "41 42 43 44 45 46 47 48 49 4A 00");
}

TEST_F(Settings, SetupResultAndHomeOnAFirstRun) {
    // Saved while no administrator is enrolled: the enrolment follows.
    setMenu({{2, 1}});
    go("setupMenuWindow");
    setup()->saveData();
    peer.send(frame(2908, 0, 0, menu));
    peer.send(frame(2981, 0, 0));
    EXPECT_TRUE(popupWith("Dialog_SaveComplate"));
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "userEnrollMenuWindow"; }, 2000)) << active().toStdString();
    // An unknown result does nothing.
    go("setupMenuWindow");
    peer.send(frame(2981, 7, 0));
    gt::pump(200);
    EXPECT_EQ(active(), "setupMenuWindow");

    // Never configured: home saves, then the standby screen without waiting.
    setMenu({{2, 0}});
    go("setupMenuWindow");
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "homeButtonTouch");
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 1500));
    QStringList s = sent(1);
    ASSERT_FALSE(s.isEmpty());
    EXPECT_TRUE(s[0].startsWith("C5 02 BD 07 01 00 1B 00")) << s.join("|").toStdString();
    // Configured: home drops the edits.
    setMenu({{2, 2}});
    go("setupMenuWindow");
    child<TextEdit>("deviceNo")->setText("77");
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "homeButtonTouch");
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 1500));
    for (const QString &f : sent())
        EXPECT_FALSE(f.startsWith("C5 02 BD 07")) << f.toStdString();
}

TEST_F(Settings, RebootAsksFirst) {
    for (bool confirm : {false, true}) {
        go("setupMenuWindow");
        answer(confirm, [&] { setup()->deviceRebootTouch(); });
        QStringList s = sent(confirm ? 1 : 0);
        EXPECT_EQ(s, confirm ? QStringList{"C5 02 A6 07 00 00 00 00"} : QStringList{}) << confirm;
    }
}

TEST_F(Settings, FactoryResetAsksWaitsAndShowsTheAnswer) {
    auto *reset = qobject_cast<SetupDefault *>(mw->getWindow("setupDefaultWindow"));
    go("setupDefaultWindow");
    answer(false, [&] { reset->allButtonTouch(); });
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(reset->waitPopup());
    struct Case {
        int p1, p2;
        const char *key;  // null: the wait popup stays
        int sounds;
    } cases[] = {{0, 0, "ListItem_deletedLog", 0},
                 {1, 0, "ListItem_deletedSetting", 0},
                 {2, 0, "ListItem_FwRestart", 0},
                 {1, 1, "ListItem_FailedDelete", 1},
                 {3, 0, nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p1 * 10 + c.p2);
        go("setupDefaultWindow");
        answer(true, [&] { reset->allButtonTouch(); });
        EXPECT_EQ(sent(1), QStringList{"C5 02 A5 07 02 00 00 00"});
        EXPECT_TRUE(popupWith("ListItem_Resetting"));
        peer.clear();
        peer.send(frame(2957, (uint8_t)c.p1, (uint8_t)c.p2));
        if (c.key) {
            EXPECT_TRUE(popupWith(c.key));
            // The answer as a person meets it: over the reset screen.
            if (c.p1 == 0)
                shotNow();
            EXPECT_TRUE(gt::waitUntil([&] { return !reset->waitPopup(); }, 1000));
        } else {
            gt::pump(300);
            EXPECT_TRUE(reset->waitPopup() && reset->waitPopup()->isVisible());
        }
        gt::pump(50);
        EXPECT_EQ(sounds203(), c.sounds);
        reset->ShowPopup(3, 3);  // closes what is left
    }
}

TEST_F(Settings, AttendanceWindowsAreCheckedAndSent) {
    menu[179] = 30;  // a hidden enforced window that no save reads
    setMenu({{152, 0}});
    // Manual mode greys the windows; they still take the keypad.
    go("workMenuWindow");
    child<ComboBox>("mode")->setCurrentIndex(1);
    TextEdit *in = child<TextEdit>("weekdayIn");
    EXPECT_TRUE(in->getDisabled());
    ScrollMenuForm *list = child<ScrollMenuForm>("list");
    tap(in);
    EXPECT_TRUE(gt::waitUntil([&] { return list->height() == 303 && mw->getTouchKey()->isVisible(); }, 1000))
        << list->height() << " " << mw->getTouchKey()->isVisible() << " " << in->hasFocus();
    mw->changeWindow("stayWindow");
    EXPECT_EQ(list->height(), 625);
    EXPECT_FALSE(mw->getTouchKey()->isVisible());
    struct Case {
        const char *in, *out;
        const char *key;  // null: saved
        int sounds;
    } cases[] = {{"06:00~10:00", "17:00~06:00", nullptr, 0},
                 {"08:00~12:00", "11:00~18:00", "ListItem_IntimeOuttimeSame", 1},
                 {"25:00~18:00", "18:00~24:00", "ListItem_WeekdayWorkTimeExceededInputRange", 0},
                 {"08:00~1", "18:00~24:00", "ListItem_CheckInputRangeWeekdayWorkingHours", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        go("workMenuWindow");
        child<TextEdit>("weekdayIn")->setText(c.in);
        child<TextEdit>("weekdayOut")->setText(c.out);
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        QStringList s = sent(c.key ? 0 : 2);
        if (c.key) {
            EXPECT_TRUE(popupWith(c.key));
            EXPECT_TRUE(s.filter("C5 02 BF 07").isEmpty() && s.filter("C5 02 C0 07").isEmpty()) << s.join("|").toStdString();
        } else {
            ASSERT_EQ(s.size(), 2) << s.join("|").toStdString();
            EXPECT_EQ(s[0].toStdString(), "C5 02 BF 07 01 00 12 00 00 00 00 00 00 03 00 00 1E 00 00 00 00 00 00 00 00 00");
            EXPECT_EQ(s[1].toStdString(), "C5 02 C0 07 01 00 11 00 06 00 0A 00 11 00 06 00 06 00 0A 00 11 00 06 00 00");
            EXPECT_TRUE(popupWith("ListItem_SavingConfiguring"));
            peer.send(frame(2984, 0, 0));
            EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete"));
        }
        EXPECT_EQ(sounds203(), c.sounds);
    }
}

TEST_F(Settings, MealWindowsAllPairsAndTicks) {
    setMenu({{152, 2}, {187, 7}, {189, 9}, {191, 11}, {192, 30}, {193, 13}, {194, 30}, {195, 17}, {197, 19},
             {199, 21}, {201, 22}, {202, 0}});
    struct Case {
        const char *supper;
        bool saved;
    } cases[] = {{"21:00~07:00", true}, {"21:00~08:00", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.supper);
        go("foodMenuWindow");
        child<TextEdit>("supper")->setText(c.supper);
        if (c.saved) {
            // A switched-off period greys its field and goes as 1.
            child<QCheckBox>("lunchUsed")->click();
            EXPECT_TRUE(child<TextEdit>("lunch")->getDisabled());
        }
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        QStringList s = sent(c.saved ? 2 : 0);
        if (c.saved) {
            ASSERT_EQ(s.size(), 2) << s.join("|").toStdString();
            EXPECT_TRUE(s[0].startsWith("C5 02 BF 07 01 00 12 00 00 01 00 00 00 03")) << s[0].toStdString();
            EXPECT_TRUE(s[1].startsWith("C5 02 C0 07 01 00 11 00 07 00 09 00 0B 1E 0D 1E 11 00 13 00 15 00 07 00"));
        } else {
            EXPECT_TRUE(popupWith("ListItem_MealtimeOverlap"));
            EXPECT_TRUE(s.isEmpty()) << s.join("|").toStdString();
            EXPECT_EQ(sounds203(), 0);
        }
    }
}

TEST_F(Settings, FaceThresholdIsOneByte) {
    struct Case {
        const char *typed;
        const char *frame;  // null: refused
    } cases[] = {{"300", nullptr}, {"95", "C5 02 9E 07 01 00 05 00 02 00 00 5F 00"}, {"x", "C5 02 9E 07 01 00 05 00 02 00 00 00 00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        go("enviFaceWindow");
        child<TextEdit>("threshold")->setText(c.typed);
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        QStringList s = sent(c.frame ? 1 : 0);
        if (!c.frame) {
            EXPECT_TRUE(popupWith("ListItem_InputExceedRange"));
            EXPECT_EQ(s.filter("C5 02 9E 07").size(), 0);
            EXPECT_EQ(sounds203(), 1);
        } else {
            EXPECT_EQ(s, QStringList{c.frame});
            EXPECT_TRUE(popupWith("ListItem_SavingConfiguring"));
            peer.send(frame(2950, 0, 0));
            EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete"));
        }
    }
    // The field hands over to the keypad and back.
    go("enviFaceWindow");
    ScrollMenuForm *list = child<ScrollMenuForm>("list");
    tap(child<TextEdit>("threshold"));
    EXPECT_TRUE(gt::waitUntil([&] { return list->height() == 303; }, 1000));
    mw->changeWindow("enviWindow");
    EXPECT_EQ(list->height(), 625);
}

TEST_F(Settings, BrightnessAndClock) {
    go("enviScreenWindow");
    // The first show puts the stored level on the backlight; that frame may
    // come before or after the switch's clear.
    gt::waitUntil([&] { return count() >= 1; }, 500);
    peer.clear();
    PlusMinusButton *b = child<PlusMinusButton>("brightness");
    b->pressPlus();
    EXPECT_EQ(sent(1), QStringList{"C5 02 A0 07 01 03 00 00"});
    peer.clear();
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "prevButtonTouch");
    EXPECT_EQ(active(), "enviWindow");
    EXPECT_EQ(sent(1), QStringList{"C5 02 A0 07 01 02 00 00"}) << "back restores the level in force";

    // The clock only when the time source allows it and a field was edited.
    setMenu({{156, 2}});
    struct Case {
        const char *date, *time;
        QStringList frames;
        const char *key;
    } cases[] = {
        {"2025-07-14", "08:05:00",
         {"C5 02 A1 07 01 00 06 00 19 07 0E 08 05 00", "C5 02 9F 07 01 00 07 00 02 00 01 00 02 02 02"},
         "ListItem_SavingConfiguring"},
        {nullptr, nullptr, {"C5 02 9F 07 01 00 07 00 02 00 01 00 02 02 02"}, "ListItem_SavingConfiguring"},
        {"2025-02-29", "08:05:00", {}, "ListItem_InputExceedRange"},
        {"2025-00-00", "08:05:00", {}, "ListItem_CheckInputRange"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date ? c.date : "untouched");
        go("enviScreenWindow");
        if (c.date) {
            type(child<TextEdit>("date"), QString(c.date).remove('-'));
            type(child<TextEdit>("time"), QString(c.time).remove(':'));
        }
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        EXPECT_EQ(sent(c.frames.size()), c.frames);
        EXPECT_TRUE(popupWith(c.key));
    }
    // Greyed when the time source does not allow it.
    setMenu({{156, 1}});
    go("enviScreenWindow");
    EXPECT_TRUE(child<TextEdit>("date")->getDisabled());
}

TEST_F(Settings, DeviceMenuRowsAndWrongReplies) {
    struct Case {
        const char *row, *screen;
    } cases[] = {{"faceRow", "enviFaceWindow"}, {"screenRow", "enviScreenWindow"}, {"soundRow", "enviSoundWindow"}};
    for (const Case &c : cases) {
        go("enviWindow");
        tap(child<MenuButtonDepth2>(c.row));
        EXPECT_TRUE(gt::waitUntil([&] { return active() == c.screen; }, 1000)) << c.row;
    }
    go("enviWindow");
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "prevButtonTouch");
    EXPECT_EQ(active(), "ktrMenuWindow");
    // A reply under another screen is dropped.
    go("enviWindow");
    for (int code : {2950, 2951, 2957, 2981, 2984})
        peer.send(frame((uint16_t)code, 0, 0));
    gt::pump(300);
    EXPECT_EQ(active(), "enviWindow");
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<DialogForm *>(w)) {
            EXPECT_FALSE(d->isVisible());
        }
    }
}

// Every text these screens show resolves in both languages.
TEST_F(Settings, EveryTextResolvesInBothLanguages) {
    for (int language : {0, 1}) {
        mw->changeLanguage(language);
        for (const char *title : kScreens) {
            SCOPED_TRACE(title);
            go(title);
            WindowForm *s = mw->getActivateWindowForm();
            for (MenuButtonDepth3 *r : s->findChildren<MenuButtonDepth3 *>()) {
                if (r->objectName() == "doorTimeRow" || r->objectName() == "failLogRow")
                    continue;  // hidden rows without a title
                EXPECT_FALSE(QTextDocumentFragment::fromHtml(r->title->text()).toPlainText().isEmpty())
                    << r->objectName().toStdString();
            }
            for (MenuButtonDepth2 *r : s->findChildren<MenuButtonDepth2 *>()) {
                EXPECT_FALSE(QTextDocumentFragment::fromHtml(r->menuTitle->text()).toPlainText().isEmpty());
            }
            for (ComboBox *c : s->findChildren<ComboBox *>()) {
                for (int i = 0; i < c->count(); i++) {
                    EXPECT_FALSE(c->itemText(i).isEmpty()) << c->objectName().toStdString() << i;
                }
            }
            for (ToggleButton *t : s->findChildren<ToggleButton *>()) {
                EXPECT_FALSE(t->left->text().isEmpty() || t->right->text().isEmpty()) << t->objectName().toStdString();
            }
        }
    }
}

TEST_F(Settings, InOutStripReportsTheFirstTap) {
    QWidget host;
    host.setFixedSize(480, 160);
    host.setStyleSheet("background : #000000;");
    InOutButtonForm form(&host);
    form.move(30, 30);
    host.show();
    QSignalSpy in(&form, SIGNAL(inCall())), out(&form, SIGNAL(outCall()));
    WidgetButton *a = form.findChild<WidgetButton *>("inButton");
    WidgetButton *b = form.findChild<WidgetButton *>("outButton");
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    gt::pump(400);
    EXPECT_EQ(in.count() + out.count(), 1);
    EXPECT_TRUE(form.findChild<QLabel *>(in.count() ? "inButtonBottom" : "outButtonBottom")->isVisible());
    gt::screenshot(&host, "InOutButtonForm");
    form.hide();
    form.show();
    EXPECT_FALSE(form.findChild<QLabel *>("inButtonBottom")->isVisible());
    tap(b);
    EXPECT_EQ(out.count(), in.count() ? 1 : 2);
}

TEST_F(Settings, RebootDialogOnlyReports) {
    for (const char *button : {"cancel", "confirm"}) {
        RebootDialog d(mw);
        QTimer::singleShot(200, [&] { tap(d.findChild<LabelButton *>(button)); });
        if (QString(button) == "confirm")
            QTimer::singleShot(100, [&] { gt::screenshot(&d, "RebootDialog"); });
        int r = d.exec();
        EXPECT_EQ(r, QString(button) == "confirm" ? QDialog::Accepted : QDialog::Rejected);
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Settings, Gallery) {
    noShot();  // its shots are the gallery's own
    struct Shot {
        const char *title;
        std::function<void()> prepare;
    } shots[] = {
        {"setupMenuWindow", nullptr},
        {"setupDefaultWindow", nullptr},
        {"enviWindow", nullptr},
        {"enviFaceWindow", nullptr},
        {"enviScreenWindow", nullptr},
        {"workMenuWindow", nullptr},
        {"foodMenuWindow", nullptr},
    };
    for (const Shot &s : shots)
        EXPECT_EQ(gt::gallery(mw, s.title, s.prepare, QString("settings_") + s.title).size(), 2) << s.title;
}

}  // namespace
