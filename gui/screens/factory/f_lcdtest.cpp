#include "f_lcdtest.h"

#include "shell.h"

f_lcdTest::f_lcdTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "LCD Test", Look{103, 176, 625, true}) {
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    topDepth->setIcon_2Title("Save");
    topDepth->setIcon_2Visible(false);
    setStyleSheet("#center, #top{background:#171f30;}#infoLabel{background:rgba(0,0,0,120);}");
    groundShows(this, "#171f30");
    MenuButtonDepth3 *pixel = addRow("", nullptr);
    MenuButtonDepth3 *touch = addRow("", nullptr);
    for (MenuButtonDepth3 *r : {pixel, touch}) {
        QFont f("Noto Sans CJK KR");
        f.setPixelSize(25);
        f.setWeight(63);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        r->setTitleFont(f);
        r->title->setTextFormat(Qt::RichText);
        r->title->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    pixel->setObjectName("pixelRow");
    touch->setObjectName("touchRow");
    pixel->setTitle("<span style='color : #b4c3d6; font-weight : 500;'>LCD Pixel Test</span>");
    touch->setTitle("<span style='color : #b4c3d6; font-weight : 500;'>LCD Touch Test</span>");
    connect(pixel, SIGNAL(selected()), this, SLOT(pixelButtonTouch()));
    connect(touch, SIGNAL(selected()), this, SLOT(touchButtonTouch()));
}

void f_lcdTest::touchButtonTouch() { Shell::get()->changeWindow("f_lcdTouchTestWindow"); }

void f_lcdTest::pixelButtonTouch() { Shell::get()->changeWindow("f_lcdPixelTestWindow"); }
