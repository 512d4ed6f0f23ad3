#include "userenroll_qualification.h"

#include "boardpath.h"
#include "dialogform.h"
#include "enrollautoid.h"
#include "enrollsteps.h"
#include "menubutton.h"
#include "pmapi.h"
#include "screennote.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

static MenuButton *toggleRow(const char *name, ToggleButton **toggle) {
    MenuButton *row = new MenuButton;
    row->setObjectName(name);
    row->setMaximumHeight(128);
    row->title->setStyleSheet("color : #d9dfe9;");
    *toggle = new ToggleButton;
    (*toggle)->setObjectName(QString(name) + "Toggle");
    row->addCustomWidget(*toggle);
    return row;
}

UserEnroll_Qualification::UserEnroll_Qualification(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll_Qualification");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    top = Enrol::topBar(this);
    top_depth = Enrol::depthBar(this);
    top_depth->setIcon_2Visible(true);
    Enrol::promptAndList(this, 124, &info, &center);
    menuLayout = new QVBoxLayout;
    menuLayout->setAlignment(Qt::AlignTop);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(20);
    levelRow = toggleRow("levelRow", &levelToggle);
    inoutRow = toggleRow("inoutRow", &inoutToggle);
    glassesRow = toggleRow("glassesRow", &glassesToggle);
    menuLayout->addWidget(levelRow);
    menuLayout->addWidget(inoutRow);
    menuLayout->addWidget(glassesRow);
    center->setMenuLayout(menuLayout);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn1()), this, SLOT(cancelButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
    connect(levelToggle, SIGNAL(valueChanged(int)), this, SLOT(userLevel(int)));
    connect(inoutToggle, SIGNAL(valueChanged(int)), this, SLOT(inoutType(int)));
    connect(glassesToggle, SIGNAL(valueChanged(int)), this, SLOT(glasses(int)));
}

void UserEnroll_Qualification::evtChangeLang() {
    Shell *mw = Shell::get();
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_UserEnroll"));
    Pm::setText(top_depth->ic0_title, mw->getScript("TopMenu_Cancel"));
    Pm::setText(top_depth->ic1_title, mw->getScript("TopMenu_Next"));
    Pm::setText(info, mw->getScript("Info_UserLevelAndQualification"));
    Pm::setText(levelRow->title, mw->getScript("Button_UserLevel"));
    Pm::setText(levelToggle->left, mw->getScript("Toggle_GeneralUsers"));
    Pm::setText(levelToggle->right, mw->getScript("Toggle_AdminUsers"));
    Pm::setText(inoutRow->title, mw->getScript("Button_UserQualification"));
    Pm::setText(inoutToggle->left, mw->getScript("Toggle_AlarmAndInOut"));
    Pm::setText(inoutToggle->right, mw->getScript("Toggle_InOutOnly"));
    Pm::setText(glassesRow->title, mw->getScript("Button_Glasses"));
    Pm::setText(glassesToggle->left, mw->getScript("Toggle_NoWearing"));
    Pm::setText(glassesToggle->right, mw->getScript("Toggle_Wearing"));
}

void UserEnroll_Qualification::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->GetGuiUser(user);
    top->setTopInfo(menu[MENU_TOP_INFO]);
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top_depth->setIcon_1(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png"));
    top_depth->setIcon_2(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png"));
    info->setStyleSheet("background:#000000; color : #ffffff;");
    evtChangeLang();
    if (menu[MENU_ADMIN_STATE] == 2) {
        inoutToggle->setPressedButton(user[USER_INOUT]);
        levelToggle->setDisabled(false);
        levelToggle->setPressedButton(0);
    } else if (menu[MENU_ADMIN_STATE] == 1) {
        // No administrator yet: the first user enrolled from the menu is one.
        levelToggle->setDisabled(false);
        levelToggle->setPressedButton(1);
        levelToggle->setDisabled(menu[MENU_REGIST_MODE] != 0);
    }
    mw->StartMenuTimer();
}

void UserEnroll_Qualification::setEnrollMode(int mode) {
    levelRow->hide();
    inoutRow->hide();
    glassesRow->hide();
    enrollMode = mode;
    if (mode == 0) {
        levelRow->show();
        user[USER_METHOD] = 0;
    } else if (mode >= 1 && mode <= 4) {
        levelRow->show();
        glassesRow->show();
        glassesToggle->setDisabled(false);
        user[USER_METHOD] = (uint8_t)mode;
    } else if (mode == 5) {
        glassesRow->show();
        glassesToggle->setDisabled(false);
        user[USER_METHOD] = menu[MENU_SELF_METHOD];
    } else {
        user[USER_METHOD] = 0;
    }
}

void UserEnroll_Qualification::nextButtonTouch() {
    Shell *mw = Shell::get();
    user[USER_LEVEL] = (uint8_t)userLevelValue;
    user[USER_GLASSES] = (uint8_t)glassesValue;
    user[USER_INOUT] = (uint8_t)inoutTypeValue;
    mw->GetGuiMenu(menu);
    if ((uint32_t)readI32(menu + MENU_USER_COUNT) > 9999) {
        Enrol::popup("Error_MaxUsersExcceeded", 5000, 0, true)->show();
        return;
    }
    mw->SetGuiUser(user);
    if (enrollMode >= 0 && enrollMode <= 4) {
        mw->changeWindow("userEnroll_IDWindow");
    } else if (enrollMode == 5) {
        uint8_t keyMode = menu[MENU_AUTO_ID];
        // A network enrolment brings its key: the key step is left out only
        // while that enrolment runs and the record holds a key.
        if (keyMode == 0)
            mw->SendCommand(MQ_GUI_USER_COUNT, 0, 0);
        else if (keyMode == 2 && mw->kioskEnrollMode && user[USER_UID] != 0)
            goOnByMethod();
        else
            mw->changeWindow("userEnroll_IDWindow");
    }
}

void UserEnroll_Qualification::goOnByMethod() {
    Shell *mw = Shell::get();
    if (Enrol::withCard(user[USER_METHOD])) {
        mw->changeWindow("userEnroll_cardTagWindow");
        mw->SendCommand(MQ_GUI_USER_REGIST_ENTER, 0, 0);
    } else {
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
        mw->changeWindow("userEnroll_FaceWindow");
        mw->PlaySound(6);
    }
}

void UserEnroll_Qualification::autoId(int length, char *data) {
    SCREEN_NOTE(QString("autoId(%1)").arg(length));
    if (!data || length < 2) {
        GUI_LOG("automatic key answer of %d bytes ignored", length);
        return;
    }
    int n = (uint8_t)data[0] | (uint8_t)data[1] << 8;
    // Every number is in use: there is no key to enrol under.
    if (n == 0 || n == 0xFFFF) {
        Enrol::popup("Error_MaxUsersExcceeded", 5000, 0, true)->show();
        return;
    }
    writeAutoIdKey(user, n);
    Shell::get()->SetGuiUser(user);
    goOnByMethod();
}

void UserEnroll_Qualification::prevButtonTouch() {
    Shell *mw = Shell::get();
    if (menu[MENU_REGIST_MODE] == 0 && mw->enrollFromLive)
        mw->changeWindow("stayWindow");
    else
        mw->changeWindow("userEnrollMenuWindow");
}

void UserEnroll_Qualification::cancelButtonTouch() { prevButtonTouch(); }
void UserEnroll_Qualification::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
