#include "workwindow.h"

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

static const char *const kWindowKeys[4] = {"ListItem_WeekdayIn", "ListItem_WeekdayOut", "ListItem_SaturdayIn",
                                           "ListItem_SaturdayOut"};

workWindow::workWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = windowBar(this, "/usr/img/ktr/resources/icons/top_depth/ic_gnb_work.png", SLOT(saveButtonTouch()));
    QVBoxLayout *layout;
    scrollList(this, &layout);
    KeypadFocus *keypad = new KeypadFocus(this, true);

    mode = control<ComboBox>("mode", 212, 56);
    modeRow = row(layout, "modeRow", {mode});
    // Door and record rows of the same section: built, never offered.
    doorTime = stepper("doorTime", 212, 56, 1, 20, 1);
    forcedOpen = rangeField("forcedOpen", 172);
    forcedClose = rangeField("forcedClose", 172);
    openUse = control<QCheckBox>("forcedOpenUse", 40, 40);
    closeUse = control<QCheckBox>("forcedCloseUse", 40, 40);
    for (QCheckBox *c : {openUse, closeUse})
        c->setStyleSheet("QCheckBox::indicator { width:40px; height: 40px; }");
    doorRule = control<ComboBox>("doorRule", 242, 56);
    inOutData = control<ToggleButton>("inOutData", 212, 60);
    hidden[0] = row(layout, "doorTimeRow", {doorTime});
    hidden[1] = row(layout, "forcedOpenRow", {forcedOpen, openUse});
    hidden[2] = row(layout, "forcedCloseRow", {forcedClose, closeUse});
    hidden[3] = row(layout, "doorRuleRow", {doorRule});
    hidden[4] = row(layout, "inOutDataRow", {inOutData});
    for (MenuButtonDepth3 *r : hidden)
        r->hide();
    const char *names[4] = {"weekdayIn", "weekdayOut", "saturdayIn", "saturdayOut"};
    for (int i = 0; i < 4; i++) {
        windows[i] = rangeField(names[i], 212);
        windowRows[i] = row(layout, (QByteArray(names[i]) + "Row").constData(), {windows[i]});
        keypad->watch(windows[i]);
    }
    keypad->watch(forcedOpen);
    keypad->watch(forcedClose);
    sunday = control<ComboBox>("sunday", 212, 56);
    sundayRow = row(layout, "sundayRow", {sunday});

    connect(mode, SIGNAL(currentIndexChanged(int)), this, SLOT(modeSetSlot(int)));
    connect(doorRule, SIGNAL(currentIndexChanged(int)), this, SLOT(doorOpenSetSlot(int)));
    connect(sunday, SIGNAL(currentIndexChanged(int)), this, SLOT(holyInOutTimeSlot(int)));
    connect(inOutData, SIGNAL(valueChanged(int)), this, SLOT(inOutInfoSlot(int)));
    connect(openUse, SIGNAL(clicked()), this, SLOT(doorUseTouchSlot()));
    connect(closeUse, SIGNAL(clicked()), this, SLOT(doorUseTouchSlot()));
}

void workWindow::evtChangeLang() {
    setText(bar->title, "Button_WorkSetup");
    setText(bar->btn_title, "TopMenu_Save");
    setText(modeRow->title, "Button_TNAMode");
    setText(hidden[1]->title, "ListItem_EnforceOpen");
    setText(hidden[2]->title, "ListItem_EnforceClose");
    setText(hidden[3]->title, "ListItem_DoorOpenSet");
    setText(hidden[4]->title, "Button_InOutData");
    for (int i = 0; i < 4; i++)
        setText(windowRows[i]->title, kWindowKeys[i]);
    setText(sundayRow->title, "Button_HolidayInOutTime");
    inOutData->setLeftText(text("Button_Save"));
    inOutData->setRightText(text("Button_DoNotSave"));
    fill(mode, {"Button_Auto", "Button_Manual", "Button_ForIn", "Button_ForOut", "Button_ForOutDuty",
                "Button_ForInDuty"});
    fill(doorRule, {"ListItem_Always", "ListItem_ForInDuty", "ListItem_ForOutDuty"});
    fill(sunday, {"ListItem_DoNotUse", "ListItem_LikeWeekday", "ListItem_LikeSaturday"});
}

void workWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell::get()->GetGuiMenu(menu);
    evtChangeLang();
    auto choose = [](ComboBox *box, int v) { box->setCurrentIndex(v < box->count() ? v : -1); };
    choose(mode, menu[ATT_MODE]);
    forcedOpen->setText(SettingsPayload::windowText(SettingsPayload::windowAt(menu, FORCED_WINDOWS)));
    forcedOpen->setDisabled(menu[FORCED_OPEN_OFF] == 1);
    openUse->setChecked(menu[FORCED_OPEN_OFF] == 0);
    closeUse->setChecked(menu[FORCED_CLOSE_OFF] == 0);
    forcedClose->setText(SettingsPayload::windowText(SettingsPayload::windowAt(menu, FORCED_WINDOWS + 4)));
    forcedClose->setDisabled(menu[FORCED_CLOSE_OFF] == 1);
    choose(doorRule, menu[DOOR_RULE]);
    inOutData->setPressedButton(menu[ATT_MODE + 2]);
    doorTime->setVal(menu[DOOR_TIME]);
    for (int i = 0; i < 4; i++)
        windows[i]->setText(SettingsPayload::windowText(SettingsPayload::windowAt(menu, WINDOWS + 4 * i)));
    choose(sunday, menu[SUNDAY]);
    modeSel = menu[ATT_MODE];
    doorRuleSel = menu[DOOR_RULE];
    sundaySel = menu[SUNDAY];
    greyWindows(menu[ATT_MODE] != 0);
}

void workWindow::greyWindows(bool grey) {
    for (TextEdit *w : windows)
        w->setDisabled(grey);
    sunday->setEnabled(!grey);
}

void workWindow::modeSetSlot(int index) {
    if (index == -1)
        return;
    modeSel = index;
    greyWindows(modeSel != 0);
}

void workWindow::doorOpenSetSlot(int index) {
    if (index != -1)
        doorRuleSel = index;
}

void workWindow::holyInOutTimeSlot(int index) {
    if (index != -1)
        sundaySel = index;
}

void workWindow::inOutInfoSlot(int value) {
    if (value != -1)
        menu[ATT_MODE + 2] = (uint8_t)value;
}

void workWindow::doorUseTouchSlot() {
    menu[FORCED_OPEN_OFF] = openUse->isChecked() ? 0 : 1;
    menu[FORCED_CLOSE_OFF] = closeUse->isChecked() ? 0 : 1;
    forcedOpen->setDisabled(menu[FORCED_OPEN_OFF] == 1);
    forcedClose->setDisabled(menu[FORCED_CLOSE_OFF] == 1);
}

void workWindow::doorOpenTimerSlot(int value) {
    if (value != -1)
        menu[DOOR_TIME] = (uint8_t)value;
}

void workWindow::recogFailSaveSlot(int value) {
    if (value != -1)
        menu[NO_LOG_REFUSED] = (uint8_t)value;
}

int workWindow::getBetweenTime(QString text, unsigned char *window) {
    return SettingsPayload::getBetweenTime(text, window);
}

// The enforced windows are never shown: they are neither read nor checked
// here and go back as the snapshot holds them.
void workWindow::saveButtonTouch() {
    for (int i = 0; i < 4; i++) {
        int r = getBetweenTime(windows[i]->text(), menu + WINDOWS + 4 * i);
        if (r != 1) {
            ShowPopup(r == 0 ? 16 + i : 10 + i, 3);
            return;
        }
    }
    for (int pair : {0, 2}) {
        if (!CheckTime(SettingsPayload::windowAt(menu, WINDOWS + 4 * pair),
                       SettingsPayload::windowAt(menu, WINDOWS + 4 * (pair + 1)))) {
            ShowPopup(6, 3);
            return;
        }
    }
    menu[ATT_MODE] = (uint8_t)modeSel;
    menu[DOOR_RULE] = (uint8_t)doorRuleSel;
    menu[SUNDAY] = (uint8_t)sundaySel;
    Shell *mw = Shell::get();
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::attendance(menu);
    mw->SendCommand(MQ_GUI_SET_ATTENDANCE, 1, 0, (uint16_t)p.size(), p.constData());
    setTime();
    ShowPopup(20, 3);
}

void workWindow::setTime() {
    QByteArray p = SettingsPayload::windows(menu);
    Shell::get()->SendCommand(MQ_GUI_SET_ATTENDANCE_TIME, 1, 0, (uint16_t)p.size(), p.constData());
}

void workWindow::SetSettingResult(unsigned char result) {
    if (result == 0)
        ShowPopup(7, 3);
}

void workWindow::ShowPopup(int kind, int) {
    rangePopup(this, kind,
               {"ListItem_DoorOpentimeExceededInputRange", "ListItem_DoorClosetimeExceededInputRange",
                "ListItem_WeekdayWorkTimeExceededInputRange", "ListItem_WeekdayLeaveTimeExceededInputRange",
                "ListItem_SaturdayworkTimeExceededInputRange", "ListItem_SaturdayLeaveTimeExceededInputRange",
                "ListItem_CheckInputRangeDoorOpenTime", "ListItem_CheckInputRangeDoorCloseTime",
                "ListItem_CheckInputRangeWeekdayWorkingHours", "ListItem_CheckInputRangeWeekdayLeave",
                "ListItem_CheckInputRangeSaturdayWorkingHours", "ListItem_CheckInputRangeSaturdayLeave",
                "ListItem_SavingConfiguring"});
}

void workWindow::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }
void workWindow::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
