#include "setupmenu.h"

#include <QVBoxLayout>

#include "combobox.h"
#include "dialogform.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

// A list's index, or none chosen (-1) when the byte lies beyond its items.
static void choose(QComboBox *box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// A list left with no item chosen keeps the byte the snapshot holds.
static void store(uint8_t *menu, int offset, int mirror) {
    if (mirror >= 0)
        menu[offset] = (uint8_t)mirror;
}

SetupMenu::SetupMenu(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = new TopDepth_2depth(this);
    bar->setObjectName("bar");
    bar->setGeometry(0, 102, 480, 73);
    bar->setIcon_2("/usr/img/ktr/resources/icons/top_depth/ic_gnb_device_setting.png");
    bar->setBtnIcon("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    bar->setBtnVisible(true);
    dropShadow(bar);
    connect(bar, SIGNAL(pressBtn()), this, SLOT(saveData()));
    QVBoxLayout *layout;
    scrollList(this, &layout);

    timeSource = control<ComboBox>("timeSource", 212, 56);
    deviceNo = control<TextEdit>("deviceNo", 212, 56);
    deviceNo->setMaxLength(5);
    doorTime = stepper("doorTime", 212, 60, 1, 20, 1);
    switchType = control<ComboBox>("switchType", 212, 56);
    relay = control<ComboBox>("relay", 212, 56);
    language = control<ComboBox>("language", 212, 56);
    tamper = control<ToggleButton>("tamper", 212, 60);
    password = control<TextEdit>("password", 172, 56);
    password->setMaxLength(PASSWORD_MAX);
    password->setEchoMode(QLineEdit::Password);

    infoRow = row(layout, "deviceInfoRow", {});
    registRow = row(layout, "registModeRow", {});
    timeSourceRow = row(layout, "timeSourceRow", {timeSource});
    deviceNoRow = row(layout, "deviceNoRow", {deviceNo});
    doorRow = row(layout, "doorTimeRow", {doorTime});
    switchRow = row(layout, "switchTypeRow", {switchType});
    relayRow = row(layout, "relayRow", {relay});
    languageRow = row(layout, "languageRow", {language});
    tamperRow = row(layout, "tamperRow", {tamper});
    passwordRow = row(layout, "passwordRow", {password});
    resetRow = row(layout, "defaultSettingsRow", {});
    rebootRow = row(layout, "rebootRow", {});

    // Built and never offered: they carry their bytes through to the save.
    doorBell = control<ToggleButton>("doorBell", 212, 60);
    deviceMode = control<ComboBox>("deviceMode", 212, 56);
    manager = control<ComboBox>("manager", 212, 56);
    faceSize = control<ComboBox>("faceSize", 212, 56);
    readerMode = control<ComboBox>("readerMode", 212, 56);
    irColor = control<ToggleButton>("irColor", 212, 60);
    linkedLock = control<ComboBox>("linkedLock", 212, 56);
    blink = control<ToggleButton>("blink", 212, 60);
    autoId = control<ToggleButton>("autoId", 212, 60);
    irLed = control<ComboBox>("irLed", 212, 56);
    QWidget *hiddenControls[10] = {doorBell, deviceMode, manager, faceSize, readerMode,
                                   irColor,  linkedLock, blink,   autoId,   irLed};
    for (int i = 0; i < 10; i++) {
        hidden[i] = row(layout, "hiddenRow", {hiddenControls[i]});
        hidden[i]->hide();
    }

    connect(deviceMode, SIGNAL(currentIndexChanged(int)), this, SLOT(setOptionMode(int)));
    connect(manager, SIGNAL(currentIndexChanged(int)), this, SLOT(setSwType(int)));
    connect(faceSize, SIGNAL(currentIndexChanged(int)), this, SLOT(setFaceSizePercent(int)));
    connect(readerMode, SIGNAL(currentIndexChanged(int)), this, SLOT(setReaderType(int)));
    connect(timeSource, SIGNAL(currentIndexChanged(int)), this, SLOT(setSyncControllerTime(int)));
    connect(irColor, SIGNAL(valueChanged(int)), this, SLOT(setDayNight(int)));
    connect(linkedLock, SIGNAL(currentIndexChanged(int)), this, SLOT(setLockLink(int)));
    connect(blink, SIGNAL(valueChanged(int)), this, SLOT(setBlinkControl(int)));
    connect(switchType, SIGNAL(currentIndexChanged(int)), this, SLOT(setSwitchType(int)));
    connect(relay, SIGNAL(currentIndexChanged(int)), this, SLOT(setRelay(int)));
    connect(language, SIGNAL(currentIndexChanged(int)), this, SLOT(setLanguage(int)));
    connect(doorBell, SIGNAL(valueChanged(int)), this, SLOT(setDoorBell(int)));
    connect(autoId, SIGNAL(valueChanged(int)), this, SLOT(setAutoIdUse(int)));
    connect(irLed, SIGNAL(currentIndexChanged(int)), this, SLOT(setIrLedValue(int)));
    connect(tamper, SIGNAL(valueChanged(int)), this, SLOT(setUseTemper(int)));
    connect(doorTime, SIGNAL(changeVal(int)), this, SLOT(doorOpenTimerSlot(int)));
    connect(infoRow, SIGNAL(selected()), this, SLOT(deviceInfoTouch()));
    connect(registRow, SIGNAL(selected()), this, SLOT(moveRegistModeWindow()));
    connect(resetRow, SIGNAL(selected()), this, SLOT(moveResetWindow()));
    connect(rebootRow, SIGNAL(selected()), this, SLOT(deviceRebootTouch()));
    KeypadFocus *keypad = new KeypadFocus(this, false);
    keypad->watch(deviceNo);
    keypad->watch(password);
}

void SetupMenu::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    evtChangeLang();
    updateVal();
    doorTime->setScriptForm(mw->getScript("Arg_Sec"));
    doorTime->setVal(menu[DOOR_TIME]);
}

void SetupMenu::evtChangeLang() {
    Shell *mw = Shell::get();
    setText(bar->title, "TopDepthTitle_DeviceSetting");
    setText(bar->btn_title, "TopMenu_Save");
    const std::pair<MenuButtonDepth3 *, const char *> titles[] = {
        {infoRow, "Button_DeviceInfo"},  {registRow, "Button_EnterRegistMode"}, {timeSourceRow, "Button_SyncTime"},
        {deviceNoRow, "Button_DeviceNo"}, {doorRow, "Button_DoorOpenTimer"},    {switchRow, "Button_SwitchType"},
        {relayRow, "Button_Relay"},       {languageRow, "Button_Language"},     {tamperRow, "Button_Tamper"},
        {passwordRow, "Button_AdminPwd"}, {resetRow, "Button_DefaultSettings"}, {rebootRow, "Button_RebootDevice"},
        {hidden[0], "Button_DoorBell"},   {hidden[1], "Button_TnACafeMode"},    {hidden[2], "Button_LinkedSW"},
        {hidden[3], "Button_FaceSizePercent"}, {hidden[4], "Button_ReaderMode"}, {hidden[5], "Button_IrNColor"},
        {hidden[6], "Button_LinkedLock"}, {hidden[7], "Button_Blink"},          {hidden[8], "Button_RegistAutoID"},
        {hidden[9], "Button_IrLedValue"}};
    for (const auto &t : titles)
        setText(t.first->title, t.second);
    for (ToggleButton *t : {tamper, doorBell, blink, autoId}) {
        t->setLeftText(text("Toggle_Use"));
        t->setRightText(text("Toggle_NotUse"));
    }
    irColor->setLeftText(text("Toggle_IR"));
    irColor->setRightText(text("Toggle_COLOR"));
    fill(timeSource, {"ListItem_ManagerTime", "ListItem_DoNotUse"});
    fill(switchType, {"ListItem_DoNotUse", "ListItem_NomalOpen", "ListItem_NomalClose"});
    fill(relay, {"ListItem_DoNotUse", "ListItem_Use"});
    language->clear();
    language->addItems(mw->getLanguageList());
    fill(deviceMode, {"ListItem_DoNotUse", "ListItem_TnA", "ListItem_Cafe"});
    fill(manager, {"ListItem_DoNotUse", "ListItem_Manager", "ListItem_Access"});
    fill(faceSize, {"15", "20", "25", "30", "35", "40"}, true);
    fill(readerMode, {"ListItem_InOutAlarm", "ListItem_InOutOnly"});
    fill(linkedLock, {"IR", "Color", "Dual"}, true);
    fill(irLed, {"3", "4", "5", "6", "7", "8", "9"}, true);
}

void SetupMenu::updateVal() {
    static const int modeItem[3] = {1, 0, 2};     // byte 152 0, 1, 2
    static const int managerItem[3] = {1, 2, 0};  // byte 154 0, 1, 2
    if (menu[DEVICE_MODE] <= 2)
        deviceMode->setCurrentIndex(modeItem[menu[DEVICE_MODE]]);
    if (menu[MANAGER] <= 2)
        manager->setCurrentIndex(managerItem[menu[MANAGER]]);
    choose(readerMode, menu[READER_MODE]);
    timeSourceSel = menu[TIME_SOURCE] == 1 ? 0 : 1;
    timeSource->setCurrentIndex(timeSourceSel);
    int id = menu[DEVICE_ID] | menu[DEVICE_ID + 1] << 8;
    deviceNo->setText(QString::number(id == 0 ? 1 : id));
    irColor->setPressedButton(menu[IR_COLOR]);
    choose(linkedLock, menu[LINKED_LOCK]);
    blink->setPressedButton(menu[BLINK]);
    choose(switchType, menu[SWITCH_TYPE]);
    choose(relay, menu[RELAY]);
    choose(language, menu[LANGUAGE]);
    password->setText(QString::fromLatin1((const char *)menu + PASSWORD, (int)strnlen((const char *)menu + PASSWORD,
                                                                                      PASSWORD_SIZE)));
    doorBell->setPressedButton(menu[DOOR_BELL]);
    autoId->setPressedButton(menu[AUTO_ID]);
    choose(faceSize, menu[FACE_SIZE_PERCENT]);
    choose(irLed, menu[IR_LED]);
    tamper->setPressedButton(menu[TAMPER] == 1 ? 0 : 1);
    Shell::get()->SendCommand(MQ_GUI_USER_REQ_INFO, 0, 0, 0, nullptr);
}

void SetupMenu::doorOpenTimerSlot(int v) {
    if (v != -1)
        menu[DOOR_TIME] = (uint8_t)v;
}

void SetupMenu::saveData() {
    static const int modeByte[3] = {1, 0, 2};
    static const int managerByte[3] = {2, 0, 1};
    Shell *mw = Shell::get();
    bool ok = false;
    int id = deviceNo->text().toInt(&ok, 10);
    if (!ok || id < 1 || id > 65535) {
        ShowPopup(3, 3);
        return;
    }
    if (deviceModeSel >= 0 && deviceModeSel <= 2)
        menu[DEVICE_MODE] = (uint8_t)modeByte[deviceModeSel];
    if (managerSel >= 0 && managerSel <= 2)
        menu[MANAGER] = (uint8_t)managerByte[managerSel];
    store(menu, READER_MODE, readerSel);
    menu[TIME_SOURCE] = timeSourceSel == 0 ? 1 : 2;
    menu[DEVICE_ID] = (uint8_t)(id & 0xFF);
    menu[DEVICE_ID + 1] = (uint8_t)(id >> 8);
    store(menu, BLINK, blinkSel);
    // The switch-type list with no item chosen (a stored type beyond its
    // items) saves 255, "none chosen", as the list reports it.
    menu[SWITCH_TYPE] = (uint8_t)switchSel;
    store(menu, RELAY, relaySel);
    store(menu, IR_COLOR, irColorSel);
    store(menu, LINKED_LOCK, linkedLockSel);
    if (languageSel >= 0 && languageSel != menu[LANGUAGE] && languageSel < mw->getLanguageList().size())
        mw->changeLanguage(languageSel);
    // At most ten characters, zero-padded: the eleventh byte stays the terminator.
    QString typed = password->text().left(PASSWORD_MAX);
    for (int i = 0; i < PASSWORD_SIZE; i++) {
        ushort c = i < typed.size() ? typed[i].unicode() : 0;
        menu[PASSWORD + i] = c > 255 ? 0 : (uint8_t)c;
    }
    menu[TAMPER] = tamperSel == 0 ? 1 : 0;
    store(menu, LANGUAGE, languageSel);
    store(menu, FACE_SIZE_PERCENT, faceSizeSel);
    store(menu, IR_LED, irLedSel);
    store(menu, AUTO_ID, autoIdSel);
    store(menu, DOOR_BELL, doorBellSel);
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::device(menu);
    mw->SendCommand(MQ_GUI_SET_DEVICE, 1, 0, (uint16_t)p.size(), p.constData());
    ShowPopup(1, 9);
    evtChangeLang();
    updateVal();
    mw->initRestCall();
}

void SetupMenu::SetSettingResult(unsigned char result) {
    if (result != 0)
        return;
    Shell *mw = Shell::get();
    ShowPopup(2, 1);
    mw->GetGuiMenu(menu);
    if (menu[ADMIN_STATE] == 1)
        mw->changeWindow("userEnrollMenuWindow");
}

void SetupMenu::ShowPopup(int kind, int seconds) {
    static const char *const keys[4] = {"", "Dialog_Saving", "Dialog_SaveComplate", "ListItem_Between1N65535"};
    DialogForm *popup = Shell::get()->getPopupForm();
    if (!popup)
        return;
    popup->setButtonType(kind == 2 ? DialogForm::ButtonTypeFlag::ButtonConfirm : DialogForm::ButtonTypeFlag::ButtonNone);
    popup->setInfoText(kind >= 1 && kind <= 3 ? text(keys[kind]) : QString());
    popup->setTimer(seconds);
    popup->show();
    popup->raise();
}

void SetupMenu::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }

// A device never configured is saved on the way out, whatever the answer.
void SetupMenu::homeButtonTouch() {
    if (menu[ADMIN_STATE] == 0)
        saveData();
    Shell::get()->changeWindow("stayWindow");
}

void SetupMenu::deviceInfoTouch() { Shell::get()->changeWindow("info_readerWindow"); }
void SetupMenu::moveRegistModeWindow() { Shell::get()->changeWindow("setupRegistModeWindow"); }
void SetupMenu::moveResetWindow() { Shell::get()->changeWindow("setupDefaultWindow"); }

void SetupMenu::deviceRebootTouch() {
    if (ask(this, text("ListItem_WantRestartDevice")))
        Shell::get()->SendCommand(MQ_GUI_SET_RESET, 0, 0, 0, nullptr);
}

void SetupMenu::factoryButtonCounter() {
    if (tapCount < tapLimit) {
        tapCount++;
        return;
    }
    Shell *mw = Shell::get();
    mw->changeWindow("factoryMenuWindow");
    mw->SendCommand(4000, 0, 0);
    tapCount = 1;
}
