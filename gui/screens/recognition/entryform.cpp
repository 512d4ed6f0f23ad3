#include "entryform.h"

#include <QEvent>

#include "boardpath.h"
#include "shell.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

const char *EntryForm::fieldStyle =
    "QLineEdit{color : #ffffff; background : #000000; border : 0px solid #3f495c; border-bottom : 3px solid "
    "#ffffff; padding-left : 10px; padding-right : 10px;}";

void EntryForm::setupUi(QWidget *screen) {
    screen->setWindowTitle("Form");
    body = new QWidget(screen);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 800);
    body->setStyleSheet("#body{background:#000000}");
    body->setAttribute(Qt::WA_StyledBackground, true);
    top = new TopMenu(body);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top->setLeftButtonVisible(true);
    top_depth = new TopDepth_3depth(body);
    top_depth->setObjectName("top_depth");
    top_depth->setGeometry(0, 103, 480, 73);
    top_depth->setIcon_2(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png"));
    QFont bf("Noto Sans CJK KR");
    bf.setPixelSize(24);
    bf.setWeight(63);
    top_depth->setIcon_2Font(bf);
    top_depth->setDividedVisible(false);
    top_depth->setIcon_1Visible(false);
    center = new QWidget(body);
    center->setObjectName("center");
    center->setGeometry(0, 178, 480, 622);
    info = new QLabel(center);
    info->setObjectName("info");
    info->setGeometry(0, 47, 480, 131);
    info->setAlignment(Qt::AlignCenter);
    info->setTextFormat(Qt::RichText);
    info->setStyleSheet("color : #ffffff;");
    uid = new TextEdit(screen);
    uid->setObjectName("uid");
    uid->setGeometry(30, 374, 420, 74);
    QFont ff("Noto Sans CJK KR");
    ff.setPixelSize(30);
    uid->setFont(ff);
    uid->setStyleSheet(fieldStyle);
    uid->setMaxLength(11);
    uid->setAlignment(Qt::AlignCenter);
    uid->setPlaceholderText("");
}

// The keypad comes and goes with the field itself (TextEdit); what is left
// here is the idle timer, restarted by every key.
void entryFieldEvent(TextEdit *, QEvent *event) {
    Shell *mw = Shell::get();
    if (!mw)
        return;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethodQuery)
        mw->ResetMenuTimer(10);
}
