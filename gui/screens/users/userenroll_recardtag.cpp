#include "userenroll_recardtag.h"

#include "boardpath.h"
#include "dialogform.h"
#include "enrollsteps.h"
#include "guilog.h"
#include "mainbutton.h"
#include "pmapi.h"
#include "screennote.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "stepbar.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

UserEnroll_ReCardTag::UserEnroll_ReCardTag(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll_ReCardTag");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    top = Enrol::topBar(this);
    top_depth = Enrol::depthBar(this);
    stepBar = Enrol::stepBar(this, 4);
    QWidget *body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 175, 480, 625);
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setStyleSheet("#body{background : #2b3447}");
    info = new QLabel(body);
    info->setObjectName("info");
    info->setGeometry(0, 40, 480, 60);
    info->setAlignment(Qt::AlignCenter);
    info->setStyleSheet("color : #d9dfe9;");
    info_2 = new QLabel(body);
    info_2->setObjectName("info_2");
    info_2->setGeometry(0, 99, 480, 101);
    info_2->setAlignment(Qt::AlignCenter);
    info_2->setWordWrap(true);
    info_2->setStyleSheet("color : #b4c3d6;");
    center = new ScrollMenuForm(body);
    center->setObjectName("center");
    center->setGeometry(0, 235, 480, 387);
    QWidget *inner = new QWidget;
    inner->setMinimumSize(480, 340);
    cardImg = new QLabel(inner);
    cardImg->setObjectName("cardImg");
    cardImg->setGeometry(84, 2, 311, 211);
    cardImg->setScaledContents(true);
    cardImg->setAlignment(Qt::AlignCenter);
    cardImg->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/btn_card_tag_d.png")));
    cardimg_text = new QLabel(inner);
    cardimg_text->setObjectName("cardimg_text");
    cardimg_text->setGeometry(84, 2, 311, 211);
    cardimg_text->setAlignment(Qt::AlignCenter);
    cardimg_text->setWordWrap(true);
    cardimg_text->setStyleSheet("color : #ffffff;");
    button = new MainButton(inner);
    button->setObjectName("button");
    button->setGeometry(30, 250, 420, 73);
    button->setVisibleIcon(false);
    button->setNormalStyleSheet("#body{border : 2px solid #366790;\nbackground : #172031;}#title{color : #47e6ff;}");
    button->setPressStyleSheet("#body{border : 2px solid #34638a;\nbackground : #14374f;}#title{color : #47e6ff;}");
    QVBoxLayout *l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(inner);
    center->setMenuLayout(l);
    saveAnswer.setSingleShot(true);
    saveAnswer.setInterval(Enrol::kSaveAnswerMs);
    connect(&saveAnswer, &QTimer::timeout, this, [this] { saveResult(1); });
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top_depth, SIGNAL(pressBtn2()), this, SLOT(cancelButtonTouch()));
    connect(button, SIGNAL(selected()), this, SLOT(cardTagButtonTouch()));
}

void UserEnroll_ReCardTag::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    top->setTopInfo(menu[MENU_TOP_INFO]);
    Pm::setText(top_depth->label, mw->getScript("TopDepthTitle_UserEnroll"));
    Pm::setText(top_depth->ic1_title, mw->getScript("TopMenu_Cancel"));
    Pm::setText(info, mw->getScript("Info_RegisterAgain"));
    Pm::setText(info_2, mw->getScript("Info_ReRegisterWillBeDeleted"));
    Pm::setText(cardimg_text, mw->getScript("Info_CardAlreadyRegistered"));
    Pm::setText(button->title, mw->getScript("Button_ReRegisted"));
    stepBar->setMaximumStep(4);
    stepBar->setNowStep(4);
    stepBar->hide();
}

void UserEnroll_ReCardTag::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    saveAnswer.stop();
}

void UserEnroll_ReCardTag::cardTagButtonTouch() {
    Shell *mw = Shell::get();
    mw->GetGuiUser(user);
    if (user[USER_METHOD] == 0) {
        mw->SendCommand(MQ_GUI_USER_REGIST_SAVE, 0, 0, sizeof user, reinterpret_cast<const char *>(user));
        saveAnswer.start();
    } else {
        // The face step saves the user once term_main has the camera on (3028).
        mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
    }
}

// Success only once term_main has saved the user.
void UserEnroll_ReCardTag::saveResult(unsigned char result) {
    SCREEN_NOTE(QString("saveResult(%1)").arg(result));
    if (!saveAnswer.isActive()) {
        GUI_LOG("save answer %d without a save", result);
        return;
    }
    saveAnswer.stop();
    if (result != 0) {
        Enrol::saveRefused(result);
        prevButtonTouch();
        return;
    }
    DialogForm *popup = Enrol::popup("Dialog_RegFaceComplete", 5000,
                                     DialogForm::ButtonConfirm | DialogForm::ButtonCancel, true);
    connect(popup, &QDialog::accepted, this, [] { Shell::get()->changeWindow("userEnroll_qualWindow"); });
    connect(popup, &QDialog::rejected, this, [] { Shell::get()->changeWindow("userMenuWindow"); });
    popup->setModal(true);
    popup->show();
}

void UserEnroll_ReCardTag::leave(const char *title) {
    Shell *mw = Shell::get();
    mw->changeWindow(title);
    mw->SendCommand(MQ_GUI_MENU_ITEM_RESET, 0, 0);
}

void UserEnroll_ReCardTag::prevButtonTouch() { leave("userEnroll_qualWindow"); }
void UserEnroll_ReCardTag::homeButtonTouch() { leave("stayWindow"); }
void UserEnroll_ReCardTag::cancelButtonTouch() { leave("userEnrollMenuWindow"); }
