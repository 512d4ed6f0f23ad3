#include "f_lcd_touchtest.h"

#include "factoryframe.h"
#include "shell.h"

f_lcd_touchTest::f_lcd_touchTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setObjectName(title);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#" + title + "{background:#000000;}");
    message = "버튼을 눌러주세요<br>남은 버튼 수 : %1";
    label = new QLabel(this);
    label->setObjectName("label");
    label->setGeometry(0, 150, 480, 180);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(56);
    label->setFont(f);
    label->setStyleSheet("color : #ffffff;");
    struct B {
        const char *text, *name;
        int x, y;
        const char *slot;
    } const spec[5] = {{"LT", "lt", 0, 0, SLOT(clickLT())},
                       {"RT", "rt", 400, 0, SLOT(clickRT())},
                       {"C", "c", 200, 350, SLOT(clickC())},
                       {"LB", "lb", 0, 720, SLOT(clickLB())},
                       {"RB", "rb", 400, 720, SLOT(clickRB())}};
    for (int i = 0; i < 5; i++) {
        buttons[i] = new QPushButton(spec[i].text, this);
        buttons[i]->setObjectName(spec[i].name);
        buttons[i]->setGeometry(spec[i].x, spec[i].y, 80, 80);
        connect(buttons[i], SIGNAL(clicked(bool)), this, spec[i].slot);
        connect(buttons[i], SIGNAL(clicked(bool)), this, SLOT(updateLabel()));
    }
}

void f_lcd_touchTest::touch(int i) {
    if (done[i])
        return;
    done[i] = true;
    touched++;
    buttons[i]->setStyleSheet("background : red");
}

void f_lcd_touchTest::clickLT() { touch(0); }
void f_lcd_touchTest::clickRT() { touch(1); }
void f_lcd_touchTest::clickC() { touch(2); }
void f_lcd_touchTest::clickLB() { touch(3); }
void f_lcd_touchTest::clickRB() { touch(4); }

void f_lcd_touchTest::updateLabel() {
    label->setText(message.arg(5 - touched));
    if (touched >= 5)
        Shell::get()->changeWindow("f_lcdTestWindow");
}

void f_lcd_touchTest::showEvent(QShowEvent *) {
    factorySend(4004, 0, 0);
    touched = 0;
    updateLabel();
    for (QPushButton *b : buttons)
        b->setStyleSheet("background : lightgray");
}

void f_lcd_touchTest::hideEvent(QHideEvent *) {
    factorySend(4004, 1, 0);
    for (bool &d : done)
        d = false;
}
