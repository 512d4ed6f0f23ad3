#include "f_iotest.h"

#include <QLabel>

#include "mainwindow.h"

f_ioTest::f_ioTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    exitButtonResult = new QLabel(this);
    exitButtonResult->setObjectName("exitButtonResult");
    exitButtonResult->setGeometry(40, 120, 400, 50);
    exitButtonResult->setStyleSheet("color : #ffffff;");
    tamperResult = new QLabel(this);
    tamperResult->setObjectName("tamperResult");
    tamperResult->setGeometry(40, 180, 400, 50);
    tamperResult->setStyleSheet("color : #ffffff;");
    tofResult = new QLabel(this);
    tofResult->setObjectName("tofResult");
    tofResult->setGeometry(40, 240, 400, 50);
    tofResult->setStyleSheet("color : #ffffff;");
    rs422Result = new QLabel(this);
    rs422Result->setObjectName("rs422Result");
    rs422Result->setGeometry(40, 300, 400, 50);
    rs422Result->setStyleSheet("color : #ffffff;");
    relayType = new ToggleButton(this);
    relayType->setObjectName("relayType");
    relayType->setGeometry(134, 380, 212, 60);
    relayType->setLeftText("N.O.");
    relayType->setRightText("N.C.");
}
