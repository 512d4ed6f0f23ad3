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
    // Row captions beside the results the factory jig fills in.
    const char *rows[] = {"Exit Button", "Tamper", "TofSensor", "RS422"};
    QLabel *results[] = {exitButtonResult, tamperResult, tofResult, rs422Result};
    for (int i = 0; i < 4; i++) {
        QLabel *caption = new QLabel(rows[i], this);
        caption->setObjectName(QString("caption%1").arg(i));
        caption->setGeometry(40, 120 + 60 * i, 170, 50);
        caption->setStyleSheet("color : #8b98ab;");
        results[i]->setGeometry(210, 120 + 60 * i, 250, 50);
    }
    distanceButton = new LabelButton(this);
    distanceButton->setObjectName("distanceButton");
    distanceButton->setGeometry(134, 460, 212, 60);
    distanceButton->setAlignment(Qt::AlignCenter);
    distanceButton->setStyleSheet("border : 2px solid #55647f; border-radius: 25px; color : #ffffff;");
    distanceButton->setText("Distance");
    connect(distanceButton, SIGNAL(selected()), this, SLOT(distanceTouch()));
}

// The distance readings of the presence sensor join its result while on.
void f_ioTest::distanceTouch() {
    MainWindow *mw = MainWindow::getMainWindow();
    mw->factoryTofTest = !mw->factoryTofTest;
}
