#include "enviscreen.h"

#include <QVBoxLayout>

#include "boardpath.h"
#include "combobox.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

static const char *const kRowKeys[7] = {"Button_Brightness", "Button_StateLED", "Button_MenuTimeOut",
                                        "Button_StandbyMode", "Button_SleepMode", "Button_Date", "Button_Time"};
static const char *const kHiddenKeys[3] = {"Button_LightOption", "Button_UserBackground", "Button_UpperLevelInfo"};

enviScreen::enviScreen(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top, SIGNAL(dateLabelTouch()), this, SLOT(timeButtonTouch()));
    bar = saveBar(this, SLOT(saveButtonTouch()));
    QVBoxLayout *layout;
    scrollList(this, &layout);
    brightness = stepper("brightness", 212, 70, 10, 100, 10);
    stateLeds = control<ToggleButton>("stateLeds", 212, 60);
    menuTimeout = control<ComboBox>("menuTimeout", 212, 56);
    standby = control<ComboBox>("standby", 212, 56);
    sleep = control<ComboBox>("sleep", 212, 56);
    date = control<TextEdit>("date", 212, 56);
    date->setInputMask("0000-00-00");
    time = control<TextEdit>("time", 212, 56);
    time->setInputMask("00:00:00");
    QWidget *controls[7] = {brightness, stateLeds, menuTimeout, standby, sleep, date, time};
    const char *names[7] = {"brightnessRow", "stateLedRow", "menuTimeoutRow", "standbyRow",
                            "sleepRow",      "dateRow",     "timeRow"};
    for (int i = 0; i < 7; i++) {
        rows[i] = row(layout, names[i], {controls[i]});
        rows[i]->setFixedHeight(106);
    }
    // Built and never offered; their bytes go back as read.
    lightOption = control<ComboBox>("lightOption", 212, 56);
    upperInfo = control<ToggleButton>("upperInfo", 212, 60);
    hiddenRows[0] = row(layout, "lightOptionRow", {lightOption});
    hiddenRows[1] = row(layout, "userBackgroundRow", {});
    hiddenRows[2] = row(layout, "upperInfoRow", {upperInfo});
    for (MenuButtonDepth3 *r : hiddenRows)
        r->hide();
    KeypadFocus *keypad = new KeypadFocus(this, false);
    keypad->watch(date);
    keypad->watch(time);
    connect(date, &QLineEdit::textEdited, this, [this] { clockEdited = true; });
    connect(time, &QLineEdit::textEdited, this, [this] { clockEdited = true; });
    connect(brightness, SIGNAL(changeVal(int)), this, SLOT(screenBright(int)));
    connect(stateLeds, SIGNAL(valueChanged(int)), this, SLOT(stateLED(int)));
    connect(upperInfo, SIGNAL(valueChanged(int)), this, SLOT(topInfo(int)));
    connect(menuTimeout, SIGNAL(currentIndexChanged(int)), this, SLOT(menuTimeOut(int)));
    connect(standby, SIGNAL(currentIndexChanged(int)), this, SLOT(standbyMode(int)));
    connect(sleep, SIGNAL(currentIndexChanged(int)), this, SLOT(sleepMode(int)));
    connect(lightOption, SIGNAL(currentIndexChanged(int)), this, SLOT(screenOnOff(int)));
    connect(hiddenRows[1], SIGNAL(selected()), this, SLOT(stayImage()));
    screenPopup = new ScreenPopup(this);
}

void enviScreen::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    setText(bar->label, "TopDepthTitle_ScreenSetting");
    setText(bar->ic1_title, "TopMenu_Save");
    for (int i = 0; i < 7; i++)
        setText(rows[i]->title, kRowKeys[i]);
    for (int i = 0; i < 3; i++)
        setText(hiddenRows[i]->title, kHiddenKeys[i]);
    for (ToggleButton *t : {stateLeds, upperInfo}) {
        t->setLeftText(text("Toggle_Use"));
        t->setRightText(text("Toggle_NotUse"));
    }
    fill(standby, {"ListItem_5Second", "ListItem_15Second", "ListItem_30Second", "ListItem_1Min", "ListItem_3Min",
                   "ListItem_5Min"});
    fill(sleep, {"ListItem_5Second", "ListItem_15Second", "ListItem_30Second", "ListItem_1Min", "ListItem_3Min",
                 "ListItem_5Min"});
    fill(menuTimeout, {"ListItem_10Sec", "ListItem_20Sec", "ListItem_30Sec", "ListItem_Always"});
    QDateTime now = boardNow();
    date->setText(now.toString("yyyy-MM-dd"));
    time->setText(now.toString("hh:mm:ss"));
    clockEdited = false;
    brightness->setScriptForm(mw->getScript("Arg_PlusMinusDecoPercent"));
    mw->GetGuiMenu(menu);
    brightness->setVal(menu[LCD] * 10);
    brightnessInForce = menu[LCD];
    screenOption = menu[LCD + 1];
    stateLeds->setPressedButton(menu[LCD + 2]);
    upperInfo->setPressedButton(menu[LCD + 3]);
    auto choose = [](ComboBox *box, int v) { box->setCurrentIndex(v < box->count() ? v : -1); };
    choose(menuTimeout, menu[LCD + 4]);
    choose(standby, menu[LCD_STANDBY]);
    choose(sleep, menu[LCD_SLEEP]);
    bool clockOnScreen = menu[TIME_SOURCE] == 2;
    for (TextEdit *f : {date, time}) {
        f->setDisabled(!clockOnScreen);
        f->setEnabled(clockOnScreen);
    }
}

void enviScreen::screenBright(int v) {
    if (v != -1)
        menu[LCD] = (uint8_t)(v / 10);
    Shell::get()->SendCommand(MQ_GUI_SET_LCD_BRIGHT, 1, menu[LCD], 0, nullptr);
}
void enviScreen::screenOnOff(int i) {
    if (i != -1)
        screenOption = i == 1 ? 2 : i;
}
void enviScreen::stateLED(int v) { menu[LCD + 2] = (uint8_t)v; }
void enviScreen::topInfo(int v) { menu[LCD + 3] = (uint8_t)v; }
void enviScreen::menuTimeOut(int i) {
    if (i != -1)
        menuTimeoutSel = i;
}
void enviScreen::standbyMode(int i) {
    if (i != -1)
        menu[LCD_STANDBY] = (uint8_t)i;
}
void enviScreen::sleepMode(int i) {
    if (i != -1)
        menu[LCD_SLEEP] = (uint8_t)i;
}
void enviScreen::timeButtonTouch() { Shell::get()->changeWindow("colorTestWindow"); }
void enviScreen::stayImage() { Shell::get()->changeWindow("enviScreen_StayWindow"); }

void enviScreen::prevButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("enviWindow");
    mw->SendCommand(MQ_GUI_SET_LCD_BRIGHT, 1, brightnessInForce, 0, nullptr);
}

void enviScreen::homeButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("stayWindow");
    mw->SendCommand(MQ_GUI_SET_LCD_BRIGHT, 1, brightnessInForce, 0, nullptr);
}

void enviScreen::saveButtonTouch() {
    Shell *mw = Shell::get();
    menu[LCD + 1] = (uint8_t)screenOption;
    menu[LCD + 4] = (uint8_t)menuTimeoutSel;
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::lcd(menu);
    brightnessInForce = menu[LCD];
    if (menu[TIME_SOURCE] == 2 && clockEdited) {
        int r = setDateTime(date->text(), time->text());
        if (r != 1) {
            ShowPopup(r == -1 ? 3 : 4, 3);
            return;
        }
        clockEdited = false;
    }
    mw->SendCommand(MQ_GUI_SET_LCD, 1, 0, (uint16_t)p.size(), p.constData());
    mw->StopMenuTimer();
    mw->StartMenuTimer();
    ShowPopup(1, 3);
}

int enviScreen::setDateTime(QString d, QString t) {
    uint8_t b[6];
    int r = SettingsPayload::dateTimeBytes(d, t, b);
    if (r == 1)
        Shell::get()->SendCommand(MQ_GUI_SET_TIME, 1, 0, 6, (const char *)b);
    return r;
}

void enviScreen::SetSettingResult(unsigned char result) {
    if (result != 0)
        return;
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->UpdateResetTimer(menu[LCD + 4]);
    ClosePopup();
    ShowPopup(2, 3);
}

void enviScreen::ShowPopup(int kind, int seconds) { showSettingsPopup(screenPopup, kind, seconds); }
void enviScreen::ClosePopup() { screenPopup->close(); }
void enviScreen::PopupTimeout() { ClosePopup(); }
