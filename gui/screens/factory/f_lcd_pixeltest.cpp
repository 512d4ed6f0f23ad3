#include "f_lcd_pixeltest.h"

#include "factoryframe.h"
#include "shell.h"

f_lcd_pixelTest::f_lcd_pixelTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 800);
    body->setAttribute(Qt::WA_StyledBackground, true);
    button = new WidgetButton(this);
    button->setObjectName("widget");
    button->setGeometry(0, 0, 480, 800);
    button->setStyleSheet("background :rgba(0,0,0,0);");
    connect(button, SIGNAL(selected()), this, SLOT(testColor()));
}

void f_lcd_pixelTest::testColor() {
    if (index < colors.size()) {
        setStyleSheet(QString("#body{background : %1;}").arg(colors[index]));
        index++;
    } else {
        index = 0;
        Shell::get()->changeWindow("f_lcdTestWindow");
    }
}

void f_lcd_pixelTest::showEvent(QShowEvent *) {
    testColor();
    factorySend(4006, 0, 0);
}

void f_lcd_pixelTest::hideEvent(QHideEvent *) { factorySend(4006, 1, 0); }
