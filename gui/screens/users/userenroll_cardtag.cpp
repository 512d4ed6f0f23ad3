#include "userenroll_cardtag.h"

#include <string.h>

#include <QVBoxLayout>

#include "boardpath.h"
#include "dialogform.h"
#include "enrollsteps.h"
#include "pmapi.h"
#include "screennote.h"
#include "shell.h"
#include "stepbar.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

UserEnroll_CardTag::UserEnroll_CardTag(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll_CardTag");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    top = Enrol::topBar(this);
    top_depth = Enrol::depthBar(this);
    stepBar = Enrol::stepBar(this, 4);
    QWidget *body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 175, 480, 625);
    QVBoxLayout *v = new QVBoxLayout(body);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    info = new QLabel(body);
    info->setObjectName("info");
    info->setAlignment(Qt::AlignCenter);
    info->setMinimumHeight(124);
    v->addWidget(info);
    center = new QWidget(body);
    center->setObjectName("center");
    center->setAttribute(Qt::WA_StyledBackground, true);
    center->setStyleSheet("#center{background : #3e4960}");
    v->addWidget(center, 1);
    cardImg = new QLabel(center);
    cardImg->setObjectName("cardImg");
    cardImg->setGeometry(48, 127, 384, 248);
    QFont f("AcadEref");
    f.setPointSize(45);
    cardImg->setFont(f);
    cardImg->setAlignment(Qt::AlignCenter);
    cardImg->setStyleSheet(QString("#cardImg{border : 0px; color : #73bfff; border-image: url(%1);}")
                               .arg(boardPath("/ktr1/image/card_bg.png")));
    cardImg->setText("CARD");
    saveAnswer.setSingleShot(true);
    saveAnswer.setInterval(Enrol::kSaveAnswerMs);
    connect(&saveAnswer, &QTimer::timeout, this, [this] { RegProcessRestartAsk(1); });
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn2()), this, SLOT(cancelButtonTouch()));
}

void UserEnroll_CardTag::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->GetGuiUser(user);
    top->setTopInfo(menu[MENU_TOP_INFO]);
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_UserEnroll"));
    Pm::setText(top_depth->ic1_title, mw->getScript("TopMenu_Cancel"));
    info->setStyleSheet("background:#000000; color : #ffffff;");
    Pm::setText(info, mw->getScript("Info_PleaseTagTheCard"));
    Pm::setText(cardImg, mw->getScript("Info_Card"));
    stepBar->setMaximumStep(4);
    stepBar->setNowStep(4);
    stepBar->hide();
}

void UserEnroll_CardTag::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    saveAnswer.stop();
}

// The card was read: a card-only user is saved at once; a user who also
// enrols a face goes on to the face step with the light and camera on.
void UserEnroll_CardTag::cardTagOK() {
    SCREEN_NOTE(QString("cardTagOK()"));
    Shell *mw = Shell::get();
    mw->GetGuiUser(user);
    uint8_t method = user[USER_METHOD];
    if (method == 0) {
        mw->SendCommand(MQ_GUI_USER_REGIST_SAVE, 0, 0, sizeof user, reinterpret_cast<const char *>(user));
        saveAnswer.start();
    } else if (method == 2 || method == 3) {
        mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
        if (menu[MENU_REGIST_MODE] == 0 && mw->enrollFromLive)
            mw->PlaySound(6);
    }
}

void UserEnroll_CardTag::RegCardError(int code) {
    SCREEN_NOTE(QString("RegCardError(%1)").arg(code));
    if (code != 1)
        return;
    DialogForm *popup = Enrol::popup("Info_CardAlreadyRegistered", 10000, DialogForm::ButtonConfirm, false);
    // Shown without a nested loop: the answer came from inside the link reader.
    connect(popup, &QDialog::accepted, this, [this] { Enrol::exitRuleR(menu); });
    popup->setModal(true);
    popup->show();
}

void UserEnroll_CardTag::RegProcessRestartAsk(unsigned char result) {
    SCREEN_NOTE(QString("RegProcessRestartAsk(%1)").arg(result));
    saveAnswer.stop();
    Shell *mw = Shell::get();
    if (result != 0) {
        Enrol::saveRefused(result);
        prevButtonTouch();
        return;
    }
    mw->SendCommand(MQ_GUI_USER_REQ_INFO, 0, 0);
    uint8_t method = user[USER_METHOD];
    if (method == 0) {
        mw->StopMenuTimer();
        DialogForm *popup = Enrol::popup("Dialog_RegFaceComplete", 5000,
                                         DialogForm::ButtonConfirm | DialogForm::ButtonCancel, true);
        Pm::setText(popup->confirmButton, mw->getScript("Dialog_ButtonAdd"));
        Pm::setText(popup->cancelButton, mw->getScript("Dialog_ButtonComplete"));
        // Add: the next user starts at the level step; Complete or the time-out: the user menu.
        connect(popup, &QDialog::accepted, this, [] { Shell::get()->changeWindow("userEnroll_qualWindow"); });
        connect(popup, &QDialog::rejected, this, [] { Shell::get()->changeWindow("userMenuWindow"); });
        popup->setModal(true);
        restartPopup = popup;
        popup->show();
    } else if (method == 2 || method == 3) {
        mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
    }
}

void UserEnroll_CardTag::SetCardResult(unsigned char result, unsigned char p2, char *card) {
    SCREEN_NOTE(QString("SetCardResult(%1,%2)").arg(result).arg(p2));
    Shell *mw = Shell::get();
    if (result == 0) {
        mw->GetGuiUser(user);
        memcpy(user + USER_UID, card, 16);
        mw->SendCommand(MQ_GUI_USER_CHANGE_SAVE, 0, 0, sizeof user, reinterpret_cast<const char *>(user));
    } else if (result == 1) {
        ShowPopup(51, 0);
    }
}

void UserEnroll_CardTag::ShowPopup(int kind, int) {
    Shell *mw = Shell::get();
    const char *key = nullptr;
    switch (kind) {
    case 1:
    case 51:
        key = "Dialog_IsAlreadyRegisteredCard";
        break;
    case 34:
        key = "Error_InputTimeout";
        break;
    case 36:
        key = "Error_EnrollingUsers";
        break;
    case 37:
        key = "Error_MaxUsersExcceeded";
        break;
    case 38:
        key = "Dialog_RegFaceFailed_UpToAdmin5";
        break;
    case 42:
        key = "Dialog_RegFaceComplete";
        mw->SendCommand(MQ_GUI_USER_REQ_INFO, 0, 0);
        if (user[USER_METHOD] == 0)
            mw->changeWindow("userMenuWindow");
        else
            mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
        break;
    default:
        break;
    }
    if (kind == 34 || kind == 36 || kind == 38)
        mw->PlaySound(203);
    Enrol::popup(key, 5000, 0, true)->show();
}

void UserEnroll_CardTag::prevButtonTouch() {
    Shell *mw = Shell::get();
    if (menu[MENU_REGIST_MODE] != 0 || !mw->enrollFromLive)
        mw->changeWindow("userEnroll_IDWindow");
    else
        mw->changeWindow("stayWindow");
    mw->SendCommand(MQ_GUI_MENU_ITEM_RESET, 0, 0);
}

void UserEnroll_CardTag::homeButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("stayWindow");
    mw->SendCommand(MQ_GUI_MENU_ITEM_RESET, 0, 0);
}

void UserEnroll_CardTag::cancelButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("userEnrollMenuWindow");
    mw->SendCommand(MQ_GUI_MENU_ITEM_RESET, 0, 0);
}
