#include "ktrmenuform.h"

#include "menubuttondepth2.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
struct Entry {
    const char *key;
    const char *slot;
};
const Entry kEntries[7] = {
    {"Button_User", SLOT(userEnter())},         {"Button_Enviroment", SLOT(enviromentEnter())},
    {"Button_Network", SLOT(networkEnter())},   {"Button_USB", SLOT(usbEnter())},
    {"Button_DeviceSetup", SLOT(deviceEnter())}, {"Button_WorkSetup", SLOT(workEnter())},
    {"Button_CafeSetup", SLOT(foodEnter())},
};
} // namespace

KtrMenuForm::KtrMenuForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("KtrMenuForm");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, false);
    for (int i = 0; i < 7; i++) {
        rows[i] = new MenuButtonDepth2;
        rows[i]->setObjectName(kEntries[i].key);
        rows[i]->setTitleStyleSheet("color : #ffffff;");
        rows[i]->setVisibleArrowIcon(true);
        ui.rows->addWidget(rows[i]);
        connect(rows[i], SIGNAL(selected()), this, kEntries[i].slot);
    }
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
}

void KtrMenuForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    // An enrolment started from the user menu returns there, not to standby.
    mw->enrollFromLive = false;
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
    mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
    Pm::setText(ui.top2->title, mw->getScript("TopDepthTitle_MainMenu"));
    for (int i = 0; i < 7; i++)
        Pm::setText(rows[i]->menuTitle, mw->getScript(kEntries[i].key));
    mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
    mw->kioskEnrollMode = false;
    uint8_t mode = menu[MENU_DEVICE_MODE];
    rows[5]->setVisible(mode == 0);
    rows[6]->setVisible(mode == 2);
}

// The menu state stays until the standby screen reports the menu as left.
void KtrMenuForm::hideEvent(QHideEvent *event) { WindowForm::hideEvent(event); }

void KtrMenuForm::prevButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void KtrMenuForm::userEnter() { Shell::get()->changeWindow("userMenuWindow"); }
void KtrMenuForm::enviromentEnter() { Shell::get()->changeWindow("enviWindow"); }
void KtrMenuForm::networkEnter() { Shell::get()->changeWindow("networkMenuWindow"); }
void KtrMenuForm::usbEnter() { Shell::get()->changeWindow("usbMenuWindow"); }
void KtrMenuForm::deviceEnter() { Shell::get()->changeWindow("setupMenuWindow"); }
void KtrMenuForm::workEnter() { Shell::get()->changeWindow("workMenuWindow"); }
void KtrMenuForm::foodEnter() { Shell::get()->changeWindow("foodMenuWindow"); }
