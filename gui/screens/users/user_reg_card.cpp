#include "user_reg_card.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPixmap>

#include "animationplaywidget.h"
#include "boardpath.h"
#include "oldregframe.h"
#include "staywindow.h"
#include "user_reg.h"
#include "usermenuform.h"
#include "widgetbutton.h"

using namespace OldReg;

#define TR(text) QCoreApplication::translate(ctx, text)

user_reg_card::user_reg_card(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "user_reg_card";
    QWidget *c = central(this, ctx);
    box(c, "background", QRect(0, 0, 480, 800), "background-color: #2b3447;");
    QLabel *card = new QLabel(c);
    card->setObjectName("card_tag_image");
    card->setGeometry(85, 410, 311, 213);
    card->setScaledContents(true);
    card->setPixmap(QPixmap(picture("btn-card-tag-n.png")));
    box(c, "top_depth_2", QRect(0, 177, 480, 124), "#top_depth_2{background : #242d3f;}");
    QLabel *prompt = label(c, "label_2", QRect(0, 177, 480, 124), TR("카드를 태그해 주세요"), 32, 50, -2.0, "#d9dfe9");
    prompt->setAlignment(Qt::AlignCenter);
    topBar(c);
    stepStrip(c, 3);
    titleBar(c, ctx, 100, false);
    WidgetButton *cancel = touchArea(c, "cancelButton", QRect(370, 110, 100, 51));
    WidgetButton *tag = touchArea(c, "cardTagEvent", QRect(49, 399, 381, 281));
    connect(cancel, SIGNAL(selected()), this, SLOT(cancelButtonTouch()));
    connect(tag, SIGNAL(selected()), this, SLOT(cardEventTouch()));
}

void user_reg_card::cardEventTouch() { hand(this, new User_Reg_Face(parentWidget())); }
void user_reg_card::cancelButtonTouch() { hand(this, new UserMenuForm(parentWidget(), "userMenuWindow")); }
void user_reg_card::prevButtonTouch() { hand(this, new User_Reg_2(parentWidget())); }
void user_reg_card::homeButtonTouch() { hand(this, new StayWindow(parentWidget(), "stayWindow")); }

User_Reg_Face::User_Reg_Face(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "User_Reg_Face";
    QWidget *c = central(this, ctx);
    QWidget *bg = box(c, "background", QRect(0, 0, 480, 800), "background-color: #2b3447;");
    bg->setEnabled(false);
    box(bg, "camFilter", QRect(0, 300, 480, 500), "background-color: #ff00ff;");
    topBar(c);
    titleBar(c, ctx, 100, false);
    stepStrip(c, 4);
    QWidget *info = new QWidget(c);
    info->setObjectName("infoLayout");
    info->setGeometry(0, 177, 480, 124);
    box(info, "infoLayout_background", QRect(0, 0, 480, 124), "#infoLayout_background{background : #242d3f;}");
    QWidget *progressLayout = new QWidget(info);
    progressLayout->setObjectName("info_progressLayout");
    progressLayout->setGeometry(0, 0, 480, 124);
    progressBar = new QWidget(progressLayout);
    progressBar->setObjectName("progressBar");
    progressBar->setGeometry(0, 124, 480, 124);
    QLabel *gauge = new QLabel(progressBar);
    gauge->setObjectName("progressBarImg");
    gauge->setGeometry(0, 0, 480, 124);
    gauge->setScaledContents(true);
    gauge->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/bg/depth-bg-2.png")));
    progressLabelLayout = new QWidget(progressLayout);
    progressLabelLayout->setObjectName("info_progress_labelLayout");
    progressLabelLayout->setGeometry(340, 0, 140, 124);
    progressLabel = label(progressLabelLayout, "info_progress_label", QRect(0, 0, 120, 124), "", 43, 63, -1.1, "#d9dfe9");
    progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelLayout = new QWidget(info);
    labelLayout->setObjectName("info_labelLayout");
    labelLayout->setGeometry(140, 0, 340, 124);
    QLabel *prompt = label(labelLayout, "info_label", QRect(0, 0, 307, 124), TR("상하로 얼굴을 움직여 주세요"), 27, 50,
                           -1.1, "#d9dfe9");
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AnimationPlayWidget *anim = new AnimationPlayWidget(info);
    anim->setObjectName("info_faceAnim");
    anim->setGeometry(30, 25, 103, 96);
    anim->setInitialize(boardPath("/usr/img/ktr/resources/sequence/glass_no_up_dn/"), -1, 250, true);
    gaugeHeight = progressBar->height();
    progressLabelLayout->hide();
    WidgetButton *event = touchArea(c, "eventButton", QRect(0, 300, 480, 500));
    event->setStyleSheet("background-color: #ff00ff;");
    event->setAttribute(Qt::WA_StyledBackground, true);
    event->raise();
    connect(event, SIGNAL(selected()), this, SLOT(eventButtonTouch()));
    connect(&timer, SIGNAL(timeout()), this, SLOT(checkEnrollState()));
    timer.start(100);
}

void User_Reg_Face::eventButtonTouch() { paused = paused == 0 ? 1 : 0; }

void User_Reg_Face::checkEnrollState() {
    if (paused) {
        if (paused != shownPaused) {
            labelLayout->show();
            progressLabelLayout->hide();
            shownPaused = paused;
        }
        return;
    }
    percent += 5;
    percentText = QString::asprintf("%d %%", percent);
    progressLabel->setText(percentText);
    progressBar->move(0, gaugeHeight - (int)(percent * 1.25));
    if (paused != shownPaused) {
        labelLayout->hide();
        progressLabelLayout->show();
        shownPaused = paused;
    }
    if (percent > 100) {
        timer.stop();
        hand(this, new User_Reg_Complete(parentWidget()));
    }
}

User_Reg_Complete::User_Reg_Complete(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "User_Reg_Complete";
    QWidget *c = central(this, ctx);
    QLabel *man = new QLabel(c);
    man->setObjectName("manImg");
    man->setGeometry(50, 300, 381, 451);
    man->setScaledContents(true);
    man->setPixmap(QPixmap(picture("photo.png")));
    QWidget *bg = new QWidget(c);
    bg->setObjectName("background");
    bg->setGeometry(0, 0, 480, 800);
    topBar(c);
    AnimationPlayWidget *anim = new AnimationPlayWidget(c);
    anim->setObjectName("regOkAnim");
    anim->setGeometry(0, 100, 480, 700);
    QLabel *done = new QLabel(TR("얼굴 등록이\n완료되었습니다"), anim);
    done->setObjectName("label");
    done->setGeometry(0, 85, 480, 121);
    done->setAlignment(Qt::AlignCenter);
    done->setStyleSheet("  color: #d9dfe9;");
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(41);
    f.setStyleStrategy(QFont::PreferAntialias);
    done->setFont(f);
    QLabel *ok = label(anim, "label_2", QRect(30, 597, 420, 73), TR("확인"), 32, 75, 0, "#47e6ff");
    ok->setAlignment(Qt::AlignCenter);
    ok->setStyleSheet("color: #47e6ff; background-color: #172031; border: solid 3px #366790;");
    WidgetButton *confirm = touchArea(anim, "confirmButton", QRect(20, 590, 441, 81));
    connect(confirm, SIGNAL(selected()), this, SLOT(endEvent()));
    anim->setInitialize(boardPath("/usr/img/ktr/resources/sequence/reg_ok/"), 1, 100, true);
}

void User_Reg_Complete::endEvent() { hand(this, new StayWindow(parentWidget(), "stayWindow")); }
