#include "usermenuform.h"

#include <QVBoxLayout>

#include "enrollsteps.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "topdepth_3depth.h"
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
    top = Enrol::topBar(this);
    top_depth = Enrol::depthBar(this);
    QWidget *list = new QWidget(this);
    list->setObjectName("list");
    list->setGeometry(0, 175, 480, 625);
    list->setAttribute(Qt::WA_StyledBackground, true);
    list->setStyleSheet("#list{background : #2b3447;}");
    QVBoxLayout *v = new QVBoxLayout(list);
    v->setAlignment(Qt::AlignTop);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    for (int i = 0; i < 4; i++) {
        buttons[i] = new MenuButtonDepth2(list);
        buttons[i]->setObjectName(kButtons[i].name);
        buttons[i]->setMinimumHeight(108);
        buttons[i]->setHeight(108);
        buttons[i]->setTitleStyleSheet("color : #d9dfe9;");
        v->addWidget(buttons[i]);
        connect(buttons[i], SIGNAL(selected()), this, kButtons[i].slot);
    }
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void UserMenuForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    MainWindow *mw = MainWindow::getMainWindow();
    mw->GetGuiMenu(menu);
    mw->kioskEnrollMode = false;
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_User"));
    for (int i = 0; i < 4; i++)
        Pm::setText(buttons[i]->menuTitle, mw->getScript(kButtons[i].key));
    mw->StartMenuTimer();
}

void UserMenuForm::regButtonTouch() { MainWindow::getMainWindow()->changeWindow("userEnrollMenuWindow"); }
void UserMenuForm::searchButtonTouch() { MainWindow::getMainWindow()->changeWindow("user_searchWindow"); }
void UserMenuForm::groupButtonTouch() { MainWindow::getMainWindow()->changeWindow("userGroupInfoWindow"); }
void UserMenuForm::logButtonTouch() { MainWindow::getMainWindow()->changeWindow("info_logSearchWindow"); }
void UserMenuForm::prevButtonTouch() { MainWindow::getMainWindow()->changeWindow("ktrMenuWindow"); }
void UserMenuForm::homeButtonTouch() { MainWindow::getMainWindow()->changeWindow("stayWindow"); }
