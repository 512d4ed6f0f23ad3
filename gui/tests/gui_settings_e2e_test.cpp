// End to end on a simulated board: a settings screen saves through the real
// term_main into the settings file, and the value is back on the screen
// after term_main is started again.
#include "../../main/tests/roads.h"

#include <QApplication>
#include <QTextDocumentFragment>

#include <QCheckBox>

#include <QTest>

#include "boardpath.h"
#include "term/crypto.h"
#include "combobox.h"
#include "dialogform.h"
#include "settingsroad.h"
#include "plusminusbutton.h"
#include "textedit.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiSettingsRoad : public settingsroad::Road {};

struct RoadCase {
    const char *name;
    int devMode;
    const char *screen, *save, *done;
    std::function<void(GuiSettingsRoad *)> edit;
    std::vector<std::pair<int, uint8_t>> bytes;  // settings bytes after the save
    std::function<bool(GuiSettingsRoad *)> shown;
};

TEST_F(GuiSettingsRoad, SavedSettingsSurviveARestart) {
    std::vector<RoadCase> cases = {
        {"device number", 1, "setupMenuWindow", "saveData", "Dialog_SaveComplate",
         [](GuiSettingsRoad *t) { t->child<TextEdit>("deviceNo")->setText("777"); },
         {{196, 777 & 0xFF}, {197, 777 >> 8}},
         [](GuiSettingsRoad *t) { return t->child<TextEdit>("deviceNo")->text() == "777"; }},
        {"security level", 1, "enviFaceWindow", "saveButtonTouch", "ListItem_ConfigurationComplete",
         [](GuiSettingsRoad *t) { t->child<ComboBox>("level")->setCurrentIndex(2); },
         {{63, 2}},
         [](GuiSettingsRoad *t) { return t->child<ComboBox>("level")->currentIndex() == 2; }},
        {"brightness", 1, "enviScreenWindow", "saveButtonTouch", "ListItem_ConfigurationComplete",
         [](GuiSettingsRoad *t) { t->child<PlusMinusButton>("brightness")->setVal(70); },
         {{72, 7}},
         [](GuiSettingsRoad *t) { return t->child<PlusMinusButton>("brightness")->getVal() == 70; }},
        {"weekday work-in", 0, "workMenuWindow", "saveButtonTouch", "ListItem_ConfigurationComplete",
         [](GuiSettingsRoad *t) { t->child<TextEdit>("weekdayIn")->setText("07:15~09:00"); },
         {{143, 7}, {144, 15}, {145, 9}, {146, 0}},
         [](GuiSettingsRoad *t) { return t->child<TextEdit>("weekdayIn")->text() == "07:15~09:00"; }},
        {"lunch window and tick", 2, "foodMenuWindow", "saveButtonTouch", "ListItem_ConfigurationComplete",
         [](GuiSettingsRoad *t) {
             t->child<TextEdit>("lunch")->setText("11:10~13:20");
             t->child<QCheckBox>("lunchUsed")->click();
         },
         {{260, 11}, {261, 10}, {262, 13}, {263, 20}, {166, 1}},
         [](GuiSettingsRoad *t) { return t->child<TextEdit>("lunch")->text() == "11:10~13:20"; }},
    };
    for (const RoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        int mode = c.devMode;
        peers::writeSettings(board, [mode](TmSetEnv &e) {
            e.dev_mode = (uint8_t)mode;
            // Windows that pass the overlap checks of both screens.
            const uint8_t win[16] = {6, 0, 8, 0, 11, 0, 13, 0, 17, 0, 19, 0, 21, 0, 22, 0};
            memcpy(e.meal_win, win, sizeof win);
        });
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        ASSERT_TRUE(gt::waitUntil([&] { return mw->guiMenuByte(152) == mode; }, 5000));
        ASSERT_EQ(mw->changeWindow(c.screen), 0);
        gt::pump(100);
        c.edit(this);
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), c.save);
        EXPECT_TRUE(popupWith(c.done, 15000)) << main.output();
        ASSERT_TRUE(tt::waitFor([&] { return settingsroad::holds(board, c.bytes); }, 5s)) << "settings file";
        peers::stopProgram(main);
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        mw->changeWindow("stayWindow");
        gt::pump(300);
        ASSERT_EQ(mw->changeWindow(c.screen), 0);
        gt::pump(100);
        EXPECT_TRUE(c.shown(this));
        peers::stopProgram(main);
        mw->changeWindow("stayWindow");
        ASSERT_TRUE(gt::waitUntil([&] { return !mw->isLinkUp(); }, 5000));
    }
}

// The clock, a settings reset and a reboot through the screens: the
// terminal's simulated clock moves, the host's does not; nothing restarts.
TEST_F(GuiSettingsRoad, ClockResetAndRebootReachTheBoardOnly) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.time_source = 2;
        e.face_level = 2;
    });
    ASSERT_NO_FATAL_FAILURE(startMain());
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(gt::waitUntil([&] { return mw->guiMenuByte(156) == 2; }, 5000));

    ASSERT_EQ(mw->changeWindow("enviScreenWindow"), 0);
    gt::pump(100);
    for (auto f : {std::make_pair("date", "20300506"), std::make_pair("time", "102030")}) {
        TextEdit *field = child<TextEdit>(f.first);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, f.second);
    }
    time_t hostBefore = time(nullptr);
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
    EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete", 10000)) << main.output();
    EXPECT_TRUE(gt::waitUntil([&] { return boardNow().date() == QDate(2030, 5, 6); }, 5000))
        << boardNow().toString().toStdString();
    EXPECT_LT(std::abs((long)(time(nullptr) - hostBefore)), 60L) << "the host clock is untouched";

    // Reset kind 1: the factory settings come back.
    TmSetEnv factory;
    memset(&factory, 0, sizeof factory);
    envdef_fill(&factory, 0x0001);
    ASSERT_EQ(mw->changeWindow("setupDefaultWindow"), 0);
    gt::pump(100);
    QTimer::singleShot(300, [] {
        auto *d = qobject_cast<DialogForm *>(QApplication::activeModalWidget());
        if (d)
            d->okTouch();
    });
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "setupButtonTouch");
    EXPECT_TRUE(popupWith("ListItem_deletedSetting", 15000)) << main.output();
    EXPECT_TRUE(tt::waitFor([&] {
        std::string s = settings();
        return !s.empty() && (uint8_t)s[63] == factory.face_level;
    }, 5s));

    // A confirmed reboot arms the board's watchdog and nothing else.
    double since = tt::nowMono();
    ASSERT_EQ(mw->changeWindow("setupMenuWindow"), 0);
    gt::pump(100);
    QTimer::singleShot(300, [] {
        auto *d = qobject_cast<DialogForm *>(QApplication::activeModalWidget());
        if (d)
            d->okTouch();
    });
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "deviceRebootTouch");
    // The event loop runs while waiting: the command leaves the socket.
    EXPECT_TRUE(gt::waitUntil([&] { return !board.traceTimes("watchdog arm 1", since).empty(); }, 6000)) << main.output();
    EXPECT_TRUE(main.running());
}

} // namespace
