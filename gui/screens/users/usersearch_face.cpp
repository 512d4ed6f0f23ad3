#include "usersearch_face.h"

#include <QLabel>
#include <QPixmap>

#include "boardpath.h"
#include "dialogform.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "topmenu.h"

UserSearch_Face::UserSearch_Face(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    setTopMenu();
    // The colour key lets the camera picture on the overlay plane show through.
    QWidget *center = new QWidget(this);
    center->setObjectName("center");
    center->setGeometry(0, 100, 480, 700);
    center->setAttribute(Qt::WA_StyledBackground, true);
    center->setStyleSheet("#center{background : #ff00ff;}");
    QLabel *guide = new QLabel(center);
    guide->setObjectName("guide");
    guide->setGeometry(0, 0, 480, 700);
    guide->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    guide->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/headguide_bracket.png"))
                         .scaled(480, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    noResultTimer.setSingleShot(true);
    connect(&noResultTimer, SIGNAL(timeout()), this, SLOT(timeOutDialog()));
}

void UserSearch_Face::setTopMenu() {
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void UserSearch_Face::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell::get()->SendCommand(MQ_GUI_FACE_RECOGNIZE_START, 0, 0);
    noResultTimer.start(5000);
}

void UserSearch_Face::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    noResultTimer.stop();
    Shell *mw = Shell::get();
    if (!mw)  // the program is ending
        return;
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
    mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
}

void UserSearch_Face::timeOutDialog() {
    Shell *mw = Shell::get();
    DialogForm *popup = new DialogForm(this, 10000);
    popup->setDisableBackground(true);
    popup->checkWindowChange(false);
    popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
    Pm::setText(popup->infoText, mw->getScript("Dialog_UnregisteredUser"));
    Pm::setText(popup->confirmButton, mw->getScript("Dialog_ButtonConfirm"));
    popup->show();
    popup->raise();
    mw->StartMenuTimer(1, "user_searchWindow");
}

void UserSearch_Face::prevButtonTouch() { Shell::get()->changeWindow("user_searchWindow"); }
void UserSearch_Face::cancelButtonTouch() { prevButtonTouch(); }
void UserSearch_Face::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
