#include "f_camtest.h"

#include "shell.h"

f_camTest::f_camTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Camera Test", Look{103, 175, 625, false}) {
    // The colour key of the overlay plane: the preview shows through it.
    QWidget *key = new QWidget(this);
    key->setObjectName("center");
    key->setGeometry(0, 175, 480, 625);
    key->setAttribute(Qt::WA_StyledBackground, true);
    key->setStyleSheet("#center{background : #ff00ff;}");
    btn = new QPushButton(this);
    btn->setObjectName("btn");
    btn->setGeometry(10, 700, 450, 60);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(34);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    btn->setFont(f);
    btn->raise();
    connect(btn, SIGNAL(clicked(bool)), this, SLOT(changeButtonTouch()));
}

void f_camTest::showEvent(QShowEvent *) {
    btn->setText("카메라 전환");
    factorySend(2011, 1, 0);
    factorySend(2010, 1, 0);
    factorySend(4026, 0, 0);
}

void f_camTest::hideEvent(QHideEvent *) {
    factorySend(4026, 1, 0);
    factorySend(2028, 0, 0);
}

void f_camTest::changeButtonTouch() { factorySend(1922, 2, 0); }
