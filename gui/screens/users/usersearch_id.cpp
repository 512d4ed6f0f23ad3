#include "usersearch_id.h"

#include <QTimer>

#include "dialogform.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

static const char *kFieldShown =
    "QLineEdit{color : #ffffff; background : #000000; border : 0px; border-bottom : 3px solid #ffffff;}";

UserSearch_ID::UserSearch_ID(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    ui.setupUi(this);
    ui.center->setGeometry(0, 175, 480, 625);
    ui.info->setGeometry(0, 0, 480, 180);
    ui.info->setWordWrap(true);
    ui.uid->setGeometry(30, 370, 420, 74);
    QFont ff("Noto Sans CJK KR");
    ff.setPixelSize(44);
    ff.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    ui.uid->setFont(ff);
    ui.uid->setMaxLength(11);
    ui.uid->setStyleSheet("QLineEdit{color : #6c7788; background : #171f30; border : 0px;}");
    ui.uid->installEventFilter(this);
    setTopMenu();
    connect(ui.top_depth, SIGNAL(pressBtn1()), this, SLOT(cancelButtonTouch()));
    connect(ui.top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
}

void UserSearch_ID::setTopMenu() {
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void UserSearch_ID::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    QTimer::singleShot(0, ui.uid, SLOT(setFocus()));
    evtChangeLang();
    ui.uid->setStyleSheet(kFieldShown);
}

void UserSearch_ID::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    ui.uid->clear();
}

void UserSearch_ID::evtChangeLang() {
    Shell *mw = Shell::get();
    Pm::setText(ui.top_depth->label, mw->getScript("TopDepthTitle_UserCheck"));
    Pm::setText(ui.top_depth->ic1_title, mw->getScript("TopMenu_Next"));
    Pm::setText(ui.info, mw->getScript("Info_PleaseEntherTheCustomerNumber"));
}

bool UserSearch_ID::eventFilter(QObject *obj, QEvent *event) {
    if (obj == ui.uid)
        entryFieldEvent(ui.uid, event);
    return WindowForm::eventFilter(obj, event);
}

void UserSearch_ID::nextButtonTouch() {
    searchFlag = true;
    QByteArray typed = ui.uid->text().toLatin1();
    if (typed.size() < 6 || typed.size() > 11) {
        ShowPopup(22, 3);
        return;
    }
    Shell::get()->SendCommand(MQ_GUI_USER_INFO, 3, 0, (uint16_t)typed.size(), typed.constData());
}

void UserSearch_ID::ShowPopup(int kind, int) {
    if (kind != 22)
        return;
    Shell *mw = Shell::get();
    mw->PlaySound(203);
    DialogForm *popup = new DialogForm(this, 5000);
    popup->setInfoText(mw->getScript("Error_EnterEleven").script);
    popup->show();
}

bool UserSearch_ID::getUserSearch_ID_Flag() { return searchFlag; }
void UserSearch_ID::setUserSearch_ID_Flag(bool on) { searchFlag = on; }
void UserSearch_ID::prevButtonTouch() { Shell::get()->changeWindow("user_searchWindow"); }
void UserSearch_ID::cancelButtonTouch() { prevButtonTouch(); }
void UserSearch_ID::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
