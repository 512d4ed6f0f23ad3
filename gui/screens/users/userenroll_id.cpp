#include "userenroll_id.h"

#include <string.h>

#include <QTimer>

#include "boardpath.h"
#include "dialogform.h"
#include "enrollsteps.h"
#include "pmapi.h"
#include "screennote.h"
#include "shell.h"
#include "stepbar.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

static const char *kFieldStyle =
    "QLineEdit{color : #ffffff; background : #000000; border : 0px solid #3f495c; border-bottom : 3px solid "
    "#ffffff; padding-left : 10px; padding-right : 10px;}";

UserEnroll_ID::UserEnroll_ID(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll_ID");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 800);
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setStyleSheet("#body{background:#000000}");
    center = new QWidget(body);
    center->setObjectName("center");
    center->setGeometry(0, 175, 480, 625);
    uid = new TextEdit(center);
    uid->setObjectName("uid");
    uid->setGeometry(30, 196, 420, 74);
    uid->setMaxLength(11);
    uid->setAlignment(Qt::AlignCenter);
    uid->setPlaceholderText("");
    uid->setStyleSheet("QLineEdit{color : #ffffff; background : #000000; border : 0px solid #8b98ab; border-bottom : "
                       "3px solid #ffffff; padding-left : 10px; padding-right : 10px;}");
    info_1 = new QLabel(center);
    info_1->setObjectName("info_1");
    info_1->setGeometry(0, 9, 480, 180);
    info_1->setAlignment(Qt::AlignCenter);
    info_1->setStyleSheet("color : #ffffff;");
    info_2 = new QLabel(center);
    info_2->setObjectName("info_2");
    info_2->setGeometry(110, 90, 260, 90);
    info_2->setAlignment(Qt::AlignCenter);
    stepBar = Enrol::stepBar(this, 3);
    top_depth = Enrol::depthBar(this);
    top = Enrol::topBar(this);
    setTopMenu();
}

void UserEnroll_ID::setTopMenu() {
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    top_depth->setIcon_2Visible(true);
    top_depth->setIcon_1(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png"));
    connect(top_depth, SIGNAL(pressBtn1()), this, SLOT(prevButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
}

void UserEnroll_ID::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->GetGuiUser(user);
    top->setTopInfo(menu[MENU_TOP_INFO]);
    // The field opens the keypad itself when it takes the focus.
    QTimer::singleShot(0, uid, SLOT(setFocus()));
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_UserEnroll"));
    Pm::setText(top_depth->ic0_title, mw->getScript("TopMenu_Prev"));
    Pm::setText(top_depth->ic1_title, mw->getScript("TopMenu_Next"));
    Pm::setText(info_1, mw->getScript("Info_PleaseEntherTheCustomerNumber"));
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(44);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    uid->setFont(f);
    uid->setStyleSheet(kFieldStyle);
}

void UserEnroll_ID::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    uid->clear();
}

QString UserEnroll_ID::getID() { return uid->text(); }

void UserEnroll_ID::nextButtonTouch() {
    QByteArray key = uid->text().toLatin1();
    memset(user + USER_UID, 0, 16);
    if (key.size() < 6 || key.size() > 11) {
        ShowPopup(22, 3);
        return;
    }
    memcpy(user + USER_UID, key.constData(), (size_t)key.size());
    Shell::get()->SendCommand(MQ_GUI_USER_UID_CHECK, 0, 0, (uint16_t)key.size(), key.constData());
}

void UserEnroll_ID::RegCertiNumError(int result) {
    SCREEN_NOTE(QString("RegCertiNumError(%1)").arg(result));
    Shell *mw = Shell::get();
    if (result == 1) {
        ShowPopup(17, 3);
    } else if (result == 2) {
        ShowPopup(22, 3);
    } else if (result == 0) {
        mw->SetGuiUser(user);
        if (Enrol::withCard(user[USER_METHOD])) {
            mw->changeWindow("userEnroll_cardTagWindow");
            mw->SendCommand(MQ_GUI_USER_REGIST_ENTER, 0, 0);
        } else {
            // The face step opens on term_main's camera-on answer (3028).
            mw->PlaySound(6);
            mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
            mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
        }
    }
}

void UserEnroll_ID::ShowPopup(int kind, int) {
    Shell *mw = Shell::get();
    QString text;
    if (kind == 17) {
        mw->PlaySound(8);
        text = mw->getScript("Dialog_CustomerNumberIsAlreadyRegistered").script;
    } else if (kind == 22) {
        mw->PlaySound(203);
        text = mw->getScript("Error_EnterEleven").script;
    }
    DialogForm *popup = new DialogForm(this, 5000);
    popup->setInfoText(text);
    popup->show();
}

void UserEnroll_ID::prevButtonTouch() {
    Shell *mw = Shell::get();
    if (menu[MENU_REGIST_MODE] != 0 || !mw->enrollFromLive)
        mw->changeWindow("userEnroll_qualWindow");
    else
        mw->changeWindow("stayWindow");
    uid->clear();
}

void UserEnroll_ID::homeButtonTouch() {
    Shell::get()->changeWindow("stayWindow");
    uid->clear();
}
