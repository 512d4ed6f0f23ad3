#include "userenroll.h"

#include "enrollsteps.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "stepbar.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "userenroll_qualification.h"

// The rows top to bottom: object name, text key, enrol mode, slot.
static const struct {
    const char *name;
    const char *key;
    const char *slot;
} kRows[5] = {
    {"faceOnly", "Button_AuthFaceOnly", SLOT(enrollFaceOnly())},
    {"cardOnly", "Button_AuthCardOnly", SLOT(enrollCardOnly())},
    {"faceOrCard", "Button_AuthFaceOrCard", SLOT(enrollFaceOrCard())},
    {"faceAndCard", "Button_AuthFaceAndCard", SLOT(enrollFaceAndCard())},
    {"faceAndID", "Button_AuthFaceAndID", SLOT(enrollFaceAndID())},
};

UserEnroll::UserEnroll(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    setStyleSheet("#textEdit {background : gray;}");
    top = Enrol::topBar(this);
    top_depth = Enrol::depthBar(this);
    stepBar = Enrol::stepBar(this, 1);
    body = Enrol::promptAndList(this, 121, &info, &center);
    info->setStyleSheet("#info{background:#000000; color : #ffffff;}");
    menuLayout = new QVBoxLayout;
    menuLayout->setAlignment(Qt::AlignTop);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(0);
    for (int i = 0; i < 5; i++) {
        rows[i] = new MenuButtonDepth2;
        rows[i]->setObjectName(kRows[i].name);
        rows[i]->setMinimumHeight(108);
        rows[i]->setHeight(108);
        rows[i]->setVisibleArrowIcon(false);
        rows[i]->setTitleStyleSheet("color : #d9dfe9;");
        menuLayout->addWidget(rows[i]);
        connect(rows[i], SIGNAL(selected()), this, kRows[i].slot);
    }
    center->setMenuLayout(menuLayout);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn2()), this, SLOT(cancelButtonTouch()));
}

void UserEnroll::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    top->setTopInfo(menu[GuiRec::MENU_TOP_INFO]);
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_UserEnroll"));
    Pm::setText(info, mw->getScript("Info_PleaseSelectWayAuth"));
    for (int i = 0; i < 5; i++)
        Pm::setText(rows[i]->menuTitle, mw->getScript(kRows[i].key));
    mw->StartMenuTimer();
    mw->kioskEnrollMode = false;
}

// The level screen copies the shell's record when it is shown, and the mode
// writes the method into that copy: switch first, mode second.
void UserEnroll::startWithMode(int mode) {
    Shell *mw = Shell::get();
    mw->changeWindow("userEnroll_qualWindow");
    if (auto *q = qobject_cast<UserEnroll_Qualification *>(mw->getActivateWindowForm()))
        q->setEnrollMode(mode);
}

void UserEnroll::enrollCardOnly() { startWithMode(0); }
void UserEnroll::enrollFaceOnly() { startWithMode(1); }
void UserEnroll::enrollFaceOrCard() { startWithMode(2); }
void UserEnroll::enrollFaceAndCard() { startWithMode(3); }
void UserEnroll::enrollFaceAndID() { startWithMode(4); }
void UserEnroll::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserEnroll::cancelButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserEnroll::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void UserEnroll::nextButtonTouch() { Shell::get()->changeWindow("userEnroll_qualWindow"); }
