#include "usermenuform.h"

#include <QVBoxLayout>

#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

static const struct {
    const char *name;
    const char *key;
    const char *slot;
} kButtons[4] = {
    {"regButton", "Button_UserEnroll", SLOT(regButtonTouch())},
    {"searchButton", "Button_UserCheck", SLOT(searchButtonTouch())},
    {"groupButton", "Button_UserGroupCheck", SLOT(groupButtonTouch())},
    {"logButton", "Button_UserAccessLog", SLOT(logButtonTouch())},
};

UserMenuForm::UserMenuForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserMenuForm");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, false, 2, "body");
    for (int i = 0; i < 4; i++) {
        buttons[i] = new MenuButtonDepth2;
        buttons[i]->setObjectName(kButtons[i].name);
        buttons[i]->setMinimumHeight(116);
        buttons[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        buttons[i]->setTitleStyleSheet("color : #ffffff;");
        // Like the administrator menu's rows: each leads to a screen.
        buttons[i]->setVisibleArrowIcon(true);
        ui.rows->addWidget(buttons[i]);
        connect(buttons[i], SIGNAL(selected()), this, kButtons[i].slot);
    }
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void UserMenuForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    Pm::setText(ui.top2->title, mw->getScript("TopDepthTitle_User"));
    for (int i = 0; i < 4; i++)
        Pm::setText(buttons[i]->menuTitle, mw->getScript(kButtons[i].key));
    mw->StartMenuTimer();
    mw->kioskEnrollMode = false;
}

void UserMenuForm::regButtonTouch() { Shell::get()->changeWindow("userEnrollMenuWindow"); }
void UserMenuForm::searchButtonTouch() { Shell::get()->changeWindow("user_searchWindow"); }
void UserMenuForm::groupButtonTouch() { Shell::get()->changeWindow("userGroupInfoWindow"); }
void UserMenuForm::logButtonTouch() { Shell::get()->changeWindow("info_logSearchWindow"); }
void UserMenuForm::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }
void UserMenuForm::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
