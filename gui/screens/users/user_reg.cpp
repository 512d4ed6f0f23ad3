#include "user_reg.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScrollArea>

#include "oldregframe.h"
#include "staywindow.h"
#include "user_reg_card.h"
#include "usermenuform.h"
#include "widgetbutton.h"

using namespace OldReg;

#define TR(text) QCoreApplication::translate(ctx, text)

User_Reg_Card_Err01::User_Reg_Card_Err01(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "User_Reg_Card_Err01";
    QWidget *c = central(this, ctx);
    box(c, "background", QRect(0, 0, 480, 800), "#background{background : #2b3447;}");
    QWidget *bar = titleBar(c, ctx, 102, false);
    bar->findChild<QLabel *>("title")->setObjectName("label");
    topBar(c);
    QLabel *card = new QLabel(c);
    card->setObjectName("card_tag_image");
    card->setGeometry(85, 410, 311, 213);
    card->setScaledContents(true);
    card->setPixmap(QPixmap(picture("btn_card_tag_d.png")));
    QLabel *ask = label(c, "label_3", QRect(0, 226, 480, 39), TR("재등록 하시겠습니까?"), 42, 50, 0, "#d9dfe9");
    ask->setAlignment(Qt::AlignCenter);
    QLabel *why = label(c, "label_4", QRect(0, 301, 480, 56), TR("재등록 시 기존 등록 방법이\n변경됩니다"), 26, 50, 0,
                        "#b4c3d6");
    why->setAlignment(Qt::AlignCenter);
}

// A list of rows under the prompt, in a scroll area without bars.
static QWidget *rowList(QWidget *c, const char *prompt, int rows) {
    box(c, "info", QRect(0, 177, 480, 122), "#info{background : #242d3f;}");
    QLabel *p = label(c, "label", QRect(0, 177, 480, 122), prompt, 32, 50, -2.0, "#d9dfe9");
    p->setAlignment(Qt::AlignCenter);
    QScrollArea *area = new QScrollArea(c);
    area->setObjectName("btnLayout");
    area->setGeometry(0, 301, 480, 499);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *panel = box(nullptr, "widget", QRect(0, 0, 480, 542), "#widget{background : #3e4960;}");
    panel->setFixedSize(480, 542);
    for (int i = 0; i < rows; i++)
        box(panel, qPrintable(QString("btn_%1").arg(i + 1)), QRect(0, i * 108, 480, 106),
            qPrintable(QString("#btn_%1{background : #242d3f;}").arg(i + 1)));
    area->setWidget(panel);
    return panel;
}

User_Reg::User_Reg(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "User_Reg";
    QWidget *c = central(this, ctx);
    box(c, "background", QRect(0, 0, 480, 800), "#background{background : #3e4960;}");
    topBar(c);
    titleBar(c, ctx, 102, true);
    stepStrip(c, 1);
    QWidget *panel = rowList(c, qPrintable(TR("인증 방법을 선택해 주세요")), 5);
    static const char *rows[5][2] = {
        {"카드 인증", "카드를 사용한 인증"},
        {"얼굴 인증", "얼굴을 사용한 인증"},
        {"얼굴 인증 또는 카드 인증", "얼굴인증과 카드인증 중 한가지만 인증되어도 인증됨"},
        {"얼굴인증 + 카드인증", "얼굴인증과 카드인증 둘 다 인증되어야 인증됨"},
        {"얼굴인증 + 고객인증번호", "얼굴인증과 고객인증번호 둘다 인증되어야 인증됨"},
    };
    for (int i = 0; i < 5; i++) {
        QWidget *row = panel->findChild<QWidget *>(QString("btn_%1").arg(i + 1));
        label(row, qPrintable(QString("btn_label_%1").arg(2 * i + 1)), QRect(29, 14, 440, 44), TR(rows[i][0]), 28, 63,
              -1.4, "#b4c3d6");
        label(row, qPrintable(QString("btn_label_%1").arg(2 * i + 2)), QRect(29, 58, 440, 34), TR(rows[i][1]), 19, 50,
              -1.0, "#6c7788");
    }
    WidgetButton *cancel = touchArea(c, "cancelButton", QRect(249, 121, 81, 31));
    WidgetButton *next = touchArea(c, "nextButton", QRect(370, 120, 81, 31));
    connect(cancel, SIGNAL(selected()), this, SLOT(cancelButtonTouch()));
    connect(next, SIGNAL(selected()), this, SLOT(nextButtonTouch()));
}

User_Reg_2::User_Reg_2(QWidget *parent) : QMainWindow(parent) {
    const char *ctx = "User_Reg_2";
    QWidget *c = central(this, ctx);
    QFont f("Noto Sans CJK KR Medium");
    setFont(f);
    box(c, "background", QRect(0, 0, 480, 800), "#background{background : #3e4960;}");
    topBar(c);
    titleBar(c, ctx, 102, true);
    stepStrip(c, 2);
    QWidget *panel = rowList(c, qPrintable(TR("사용자 등급 및 자격 선택")), 3);
    static const char *rows[3][3] = {
        {"사용자 등급", "일반사용자", "관리자"},
        {"자격 선택", "출입 및 방범", "출입전용"},
        {"안경 착용 유무", "미착용자", "착용자"},
    };
    static const int chosen[3] = {1, 0, 0};
    const char *on = "background : #5fabff; color : #242d3f;";
    const char *off = "border : 2px solid #55647f; background : #242d3f; color : #ffffff;";
    for (int i = 0; i < 3; i++) {
        QWidget *row = panel->findChild<QWidget *>(QString("btn_%1").arg(i + 1));
        label(row, qPrintable(QString("btn_label_%1").arg(i + 1)), QRect(29, 0, 201, 106), TR(rows[i][0]), 28, 63,
              -1.4, "#b4c3d6");
        QWidget *toggle = box(row, qPrintable(QString("toggle_%1").arg(i + 1)), QRect(230, 23, 212, 60),
                              i == 0 ? "#toggle_1{border : solid 2px #55647f;}" : "");
        for (int k = 0; k < 2; k++) {
            QLabel *l = new QLabel(TR(rows[i][1 + k]), toggle);
            l->setObjectName(QString("label_%1").arg(2 * i + 2 + k));
            l->setGeometry(k * 106, 0, 106, 60);
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet(k == chosen[i] ? on : off);
        }
    }
    WidgetButton *cancel = touchArea(c, "cancelButton", QRect(260, 120, 81, 31));
    WidgetButton *next = touchArea(c, "nextButton", QRect(360, 120, 81, 31));
    connect(cancel, SIGNAL(selected()), this, SLOT(cancelButtonTouch()));
    connect(next, SIGNAL(selected()), this, SLOT(nextButtonTouch()));
}

void User_Reg_2::cancelButtonTouch() { hand(this, new UserMenuForm(parentWidget(), "userMenuWindow")); }
void User_Reg_2::nextButtonTouch() { hand(this, new user_reg_card(parentWidget())); }
void User_Reg_2::prevButtonTouch() { hand(this, new User_Reg(parentWidget())); }
void User_Reg_2::homeButtonTouch() { hand(this, new StayWindow(parentWidget(), "stayWindow")); }
