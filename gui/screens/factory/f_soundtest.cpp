#include "f_soundtest.h"

#include <QLabel>

#include "mainwindow.h"

f_soundTest::f_soundTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    statusLabel = new QLabel(this);
    statusLabel->setObjectName("statusLabel");
    statusLabel->setGeometry(40, 200, 400, 50);
    statusLabel->setStyleSheet("color : #ffffff;");
}
