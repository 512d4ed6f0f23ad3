#include "setupregistmodeform.h"


#include "combobox.h"
#include "dialogform.h"
#include "labelbutton.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "togglebutton.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
struct Row {
    const char *built, *key;
    int byte;  // in _gui_menu_, -1 for the method box
    const char *slot;
};
const Row kRows[7] = {
    {"등록모드 사용", "Button_RegistMode", 161, SLOT(setUserRegistMode(int))},
    {"인증방법 선택", "Button_AuthMethod", -1, nullptr},
    {"UID 자동할당", "Button_RegistAutoID", 159, SLOT(setAutoIdUse(int))},
    {"안경착용여부 선택", "Button_RegistWearGlass", 162, SLOT(setSelectWearGlass(int))},
    {"출입구역 자동등록", "Button_RegistSyncAutoZone", 163, SLOT(setMgrSyncAutoZone(int))},
    {"기간만료후 DB제거", "Button_RegistRetainUserData", 164, SLOT(setMgrRetainUserData(int))},
    {"사용자 등급선택", "Button_RegistSelectUserLevel", 165, SLOT(setSelectUserLevel(int))},
};
} // namespace

SetupRegistModeForm::SetupRegistModeForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("SetupRegistModeForm");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, false);
    int t = 0;
    for (int i = 0; i < 7; i++) {
        QWidget *control;
        if (kRows[i].byte < 0) {
            method = new ComboBox;
            method->setObjectName("method");
            method->setFixedSize(212, 56);
            method->setLayoutDirection(Qt::RightToLeft);
            control = method;
        } else {
            ToggleButton *toggle = toggles[t++] = new ToggleButton;
            toggle->setObjectName(QString("toggle_%1").arg(kRows[i].byte));
            toggle->setFixedSize(212, 60);
            connect(toggle, SIGNAL(valueChanged(int)), this, kRows[i].slot);
            control = toggle;
        }
        rows[i] = Svc::addRow(ui.rows, kRows[i].key, control);
        rows[i]->title->setText(kRows[i].built);
    }
    rows[5]->hide();
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    ui.top2->setBtnVisible(true);
    connect(ui.top2, SIGNAL(pressBtn()), this, SLOT(saveData()));
    Svc::shadowDepthBar(ui);
}

void SetupRegistModeForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    Pm::setText(ui.top2->title, mw->getScript("TopDepthTitle_Registration"));
    Pm::setText(ui.top2->btn_title, mw->getScript("TopMenu_Save"));
    for (MenuButtonDepth3 *row : rows)
        Svc::setRowTitle(row);
    method->clear();
    method->addItem(mw->getScript("ListItem_AuthFaceOnly").script);
    method->addItem(mw->getScript("ListItem_AuthFaceOrCard").script);
    for (int i = 0; i < 6; i++) {
        bool level = i == 5;
        toggles[i]->setLeftText(mw->getScript(level ? "Toggle_GeneralUsers" : "Toggle_Use").script);
        toggles[i]->setRightText(mw->getScript(level ? "Toggle_Visitor" : "Toggle_NotUse").script);
    }
    // Each setting reports its byte, so the values follow the snapshot.
    for (int i = 0, t = 0; i < 7; i++)
        if (kRows[i].byte >= 0)
            toggles[t++]->setPressedButton(menu[kRows[i].byte]);
    method->setCurrentIndex(menu[MENU_SELF_METHOD] == 1 ? 0 : 1);
}

void SetupRegistModeForm::setUserRegistMode(int v) {
    registMode = v;
    for (int i : {1, 2, 3, 4, 6})
        rows[i]->setVisible(v == 0);
}

void SetupRegistModeForm::saveData() {
    Shell *mw = Shell::get();
    menu[161] = (uint8_t)registMode;
    menu[159] = (uint8_t)autoId;
    menu[162] = (uint8_t)wearGlass;
    menu[163] = (uint8_t)syncZone;
    menu[164] = (uint8_t)retainData;
    menu[165] = (uint8_t)userLevel;
    if (registMode == 1)
        menu[163] = menu[164] = 1;
    menu[MENU_SELF_METHOD] = method->currentIndex() != 0 ? 2 : 1;
    mw->SetGuiMenu(menu);
    const uint8_t payload[7] = {menu[161], menu[159], menu[162], menu[163], menu[164], menu[165], menu[166]};
    mw->SendCommand(MQ_GUI_SET_REGISTER, 1, 0, sizeof payload, (const char *)payload);
    ShowPopup(1, 9);
}

void SetupRegistModeForm::ShowPopup(int kind, int seconds) {
    Shell *mw = Shell::get();
    DialogForm *popup = mw->getPopupForm();
    if (kind == 1) {
        popup->setButtonType();
        Pm::setText(popup->infoText, mw->getScript("Dialog_Saving"));
    } else if (kind == 2) {
        popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
        Pm::setText(popup->infoText, mw->getScript("Dialog_SaveComplate"));
        Pm::setText(popup->confirmButton, mw->getScript("Dialog_ButtonConfirm"));
    }
    popup->setTimer(seconds);
    popup->show();
}

void SetupRegistModeForm::SetSettingResult(unsigned char result) {
    if (result == 0)
        ShowPopup(2, 1);
}

void SetupRegistModeForm::prevButtonTouch() { Shell::get()->changeWindow("setupMenuWindow"); }
