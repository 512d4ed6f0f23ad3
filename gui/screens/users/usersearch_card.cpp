#include "usersearch_card.h"

#include <QPixmap>

#include "boardpath.h"
#include "pmapi.h"
#include "shell.h"
#include "topdepth_3depth.h"

UserSearch_Card::UserSearch_Card(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    bars.setup(this, false);
    connect(bars.depth, SIGNAL(pressBtn2()), this, SLOT(cancelButtonTouch()));
    info = new QLabel(this);
    info->setObjectName("info");
    info->setGeometry(0, 175, 480, 124);
    info->setTextFormat(Qt::RichText);
    info->setAlignment(Qt::AlignCenter);
    info->setAttribute(Qt::WA_StyledBackground, true);
    info->setStyleSheet("#info{background : #000000; color : #ffffff;}");
    QWidget *area = new QWidget(this);
    area->setObjectName("cardArea");
    area->setGeometry(0, 299, 480, 501);
    area->setAttribute(Qt::WA_StyledBackground, true);
    area->setStyleSheet("#cardArea{background : #3e4960;}");
    QLabel *picture = new QLabel(area);
    picture->setObjectName("cardPicture");
    picture->setGeometry(48, 110, 384, 248);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(boardPath("/ktr1/image/card_bg.png")));
    card = new QLabel(picture);
    card->setObjectName("cardText");
    card->setGeometry(0, 0, 384, 248);
    card->setAlignment(Qt::AlignCenter);
    card->setStyleSheet("color : #ffffff;");
}

void UserSearch_Card::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    Pm::setText(bars.depth->label, mw->getScript("TopDepthTitle_UserCheck"));
    Pm::setText(info, mw->getScript("Info_PleaseTagTheCard"));
    Pm::setText(card, mw->getScript("Info_Card"));
}

void UserSearch_Card::prevButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("user_searchWindow");
    mw->StartMenuTimer();
}

void UserSearch_Card::cancelButtonTouch() { prevButtonTouch(); }
void UserSearch_Card::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
