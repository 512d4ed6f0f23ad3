#include "foodwindow.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "combobox.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

static const char *const kMealKeys[4] = {"ListItem_BreakfastTime", "ListItem_LunchTime", "ListItem_DinnerTime",
                                         "ListItem_SupperTime"};

FoodWindow::FoodWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = windowBar(this, "/usr/img/ktr/resources/icons/top_depth/ic_gnb_food.png", SLOT(saveButtonTouch()));
    QVBoxLayout *layout;
    scrollList(this, &layout);
    KeypadFocus *keypad = new KeypadFocus(this, true);

    repeat = control<ComboBox>("repeat", 212, 56);
    repeatRow = row(layout, "repeatRow", {repeat});
    // Lamp and record rows of the same section: built, never offered.
    lampTime = stepper("lampTime", 212, 60, 1, 20, 1);
    lampTime->setVal(3);
    lampRule = control<ToggleButton>("lampRule", 212, 60);
    mealCounts = control<ToggleButton>("mealCounts", 212, 60);
    failLog = control<ToggleButton>("failLog", 212, 60);
    hidden[0] = row(layout, "lampTimeRow", {lampTime});
    hidden[1] = row(layout, "lampRuleRow", {lampRule});
    hidden[2] = row(layout, "mealCountsRow", {mealCounts});
    hidden[3] = row(layout, "failLogRow", {failLog});
    for (MenuButtonDepth3 *r : hidden)
        r->hide();
    const char *names[4] = {"breakfast", "lunch", "dinner", "supper"};
    for (int i = 0; i < 4; i++) {
        windows[i] = rangeField(names[i], 152);
        used[i] = control<QCheckBox>((QByteArray(names[i]) + "Used").constData(), 56, 56);
        used[i]->setStyleSheet("QCheckBox::indicator { width:40px; height: 40px; }");
        mealRows[i] = row(layout, (QByteArray(names[i]) + "Row").constData(), {windows[i], used[i]});
        keypad->watch(windows[i]);
        connect(used[i], SIGNAL(clicked()), this, SLOT(foodUseTouch()));
    }
    connect(repeat, SIGNAL(currentIndexChanged(int)), this, SLOT(multiAuthValSlot(int)));
    connect(lampTime, SIGNAL(changeVal(int)), this, SLOT(lampTimerSlot(int)));
    connect(lampRule, SIGNAL(valueChanged(int)), this, SLOT(lampConditionSlot(int)));
    connect(mealCounts, SIGNAL(valueChanged(int)), this, SLOT(mealCountInfoSlot(int)));
    connect(failLog, SIGNAL(valueChanged(int)), this, SLOT(recogFailLogSlot(int)));
}

void FoodWindow::evtChangeLang() {
    setText(bar->title, "ListItem_Cafe");
    setText(bar->btn_title, "TopMenu_Save");
    setText(repeatRow->title, "ListItem_MultiPay");
    setText(hidden[0]->title, "ListItem_LampTime");
    setText(hidden[1]->title, "Button_MealLamp");
    setText(hidden[2]->title, "Button_CountCafeteria");
    for (int i = 0; i < 4; i++)
        setText(mealRows[i]->title, kMealKeys[i]);
    lampRule->setLeftText(text("ListItem_Successful"));
    lampRule->setRightText(text("ListItem_Failed"));
    for (ToggleButton *t : {mealCounts, failLog}) {
        t->setLeftText(text("Toggle_Use"));
        t->setRightText(text("Toggle_NotUse"));
    }
    fill(repeat, {"ListItem_UseOnce", "ListItem_UseAgain"});
}

void FoodWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    evtChangeLang();
    repeat->setCurrentIndex(menu[DOOR_RULE] < repeat->count() ? menu[DOOR_RULE] : -1);
    lampTime->setScriptForm(mw->getScript("Arg_Sec"));
    lampTime->setVal(menu[DOOR_TIME]);
    lampRule->setPressedButton(menu[MEAL_LAMP]);
    mealCounts->setPressedButton(menu[MEAL_COUNTS]);
    failLog->setPressedButton(menu[NO_LOG_REFUSED]);
    for (int i = 0; i < 4; i++) {
        used[i]->setChecked(menu[MEAL_OFF + i] == 0);
        windows[i]->setText(SettingsPayload::windowText(SettingsPayload::windowAt(menu, WINDOWS + 4 * i)));
        windows[i]->setDisabled(menu[MEAL_OFF + i] == 1);
    }
    repeatSel = menu[DOOR_RULE];
}

void FoodWindow::multiAuthValSlot(int index) {
    if (index != -1)
        repeatSel = index;
}
void FoodWindow::lampTimerSlot(int value) {
    if (value != -1)
        menu[DOOR_TIME] = (uint8_t)value;
}
void FoodWindow::lampConditionSlot(int value) {
    if (value != -1)
        menu[MEAL_LAMP] = (uint8_t)value;
}
void FoodWindow::mealCountInfoSlot(int value) {
    if (value != -1)
        menu[MEAL_COUNTS] = (uint8_t)value;
}
void FoodWindow::recogFailLogSlot(int value) { menu[NO_LOG_REFUSED] = (uint8_t)value; }

void FoodWindow::foodUseTouch() {
    for (int i = 0; i < 4; i++) {
        menu[MEAL_OFF + i] = used[i]->isChecked() ? 0 : 1;
        windows[i]->setDisabled(menu[MEAL_OFF + i] == 1);
    }
}

// Every window takes part in the overlap test, its period used or not.
void FoodWindow::saveButtonTouch() {
    for (int i = 0; i < 4; i++) {
        int r = SettingsPayload::getBetweenTime(windows[i]->text(), menu + WINDOWS + 4 * i);
        if (r != 1) {
            ShowPopup(r == 0 ? 12 + i : 8 + i, 3);
            return;
        }
    }
    for (int a = 0; a < 4; a++) {
        for (int b = a + 1; b < 4; b++) {
            if (!SettingsPayload::checkTime(SettingsPayload::windowAt(menu, WINDOWS + 4 * a),
                                            SettingsPayload::windowAt(menu, WINDOWS + 4 * b))) {
                ShowPopup(17, 3);
                return;
            }
        }
    }
    menu[DOOR_RULE] = (uint8_t)repeatSel;
    Shell *mw = Shell::get();
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::meal(menu);
    mw->SendCommand(MQ_GUI_SET_ATTENDANCE, 1, 0, (uint16_t)p.size(), p.constData());
    setTime();
    ShowPopup(16, 3);
}

void FoodWindow::setTime() {
    QByteArray p = SettingsPayload::windows(menu);
    Shell::get()->SendCommand(MQ_GUI_SET_ATTENDANCE_TIME, 1, 0, (uint16_t)p.size(), p.constData());
}

void FoodWindow::SetSettingResult(unsigned char result) {
    if (result == 0)
        ShowPopup(7, 3);
}

void FoodWindow::ShowPopup(int kind, int) {
    rangePopup(this, kind,
               {"ListItem_BrackfastExceededInputRange", "ListItem_LunchExceededInputRange",
                "ListItem_DinnerExceededInputRange", "ListItem_SupperExceededInputRange",
                "ListItem_BrackfastInputRange", "ListItem_LunchInputRange", "ListItem_DinnerInputRange",
                "ListItem_SupperInputRange", "ListItem_SavingConfiguring", "ListItem_MealtimeOverlap"});
}

void FoodWindow::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }
void FoodWindow::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
