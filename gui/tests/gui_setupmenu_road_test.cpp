// The setup menu saved through the real term_main: in cafeteria mode the
// door-open row shows the meal lamp time and a save puts it back there, so the
// door-open time of access control is left alone; a stored switch type beyond
// the list is saved as 255, the list's "none chosen".
#include "plusminusbutton.h"
#include "settingsroad.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class SetupMenuRoad : public settingsroad::Road {
  public:
    void start(const std::function<void(TmSetEnv &)> &edit, int mode) {
        peers::writeSettings(board, edit);
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_NO_FATAL_FAILURE(openWindow([&] { return mw->guiMenuByte(152) == mode; }, 5000));
        ASSERT_EQ(mw->changeWindow("setupMenuWindow"), 0);
        gt::pump(100);
    }
    // Saves and waits for the answer; the settings record afterwards.
    std::string save() {
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveData");
        EXPECT_TRUE(popupWith("Dialog_SaveComplate", 15000)) << main.output();
        std::string s;
        tt::waitFor([&] { return !(s = settings()).empty(); }, 5s);
        return s;
    }
    PlusMinusButton *doorTime() {
        return mw->getActivateWindowForm()->findChild<PlusMinusButton *>("doorTime");
    }
};

auto cafeteria = [](TmSetEnv &e) {
    e.dev_mode = 2;
    e.door_open_time = 7;
    e.meal_door_time = 3;
};

TEST_F(SetupMenuRoad, UnchangedSaveInCafeteriaModeKeepsTheDoorOpenTime) {
    ASSERT_NO_FATAL_FAILURE(start(cafeteria, 2));
    EXPECT_EQ(doorTime()->getVal(), 3) << "the meal lamp time in cafeteria mode";
    std::string s = save();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ((uint8_t)s[132], 7) << "door-open time";
    EXPECT_EQ((uint8_t)s[163], 3) << "meal lamp time";
}

TEST_F(SetupMenuRoad, EditedRowInCafeteriaModeChangesTheMealLampTimeOnly) {
    ASSERT_NO_FATAL_FAILURE(start(cafeteria, 2));
    doorTime()->setVal(5);
    std::string s = save();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ((uint8_t)s[163], 5);
    EXPECT_EQ((uint8_t)s[132], 7);
}

TEST_F(SetupMenuRoad, EditedRowInAccessModeChangesTheDoorOpenTime) {
    ASSERT_NO_FATAL_FAILURE(start([](TmSetEnv &e) {
        e.dev_mode = 1;
        e.door_open_time = 7;
        e.meal_door_time = 3;
    }, 1));
    EXPECT_EQ(doorTime()->getVal(), 7);
    doorTime()->setVal(9);
    std::string s = save();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ((uint8_t)s[132], 9);
    EXPECT_EQ((uint8_t)s[163], 3);
}

TEST_F(SetupMenuRoad, SwitchTypeBeyondTheListIsSavedAsNoneChosen) {
    ASSERT_NO_FATAL_FAILURE(start([](TmSetEnv &e) {
        e.dev_mode = 1;
        e.door_event_opt = 5;
    }, 1));
    std::string s = save();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ((uint8_t)s[109], 255);
}

} // namespace
