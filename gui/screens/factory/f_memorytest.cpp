#include "f_memorytest.h"

#include <QLabel>

#include "mainwindow.h"

static const char *kResultHtml = "<span style='color : white; font-weight : 500;'>%1</span>";

f_memoryTest::f_memoryTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    emmcLabel = new QLabel(this);
    emmcLabel->setObjectName("emmcLabel");
    emmcLabel->setGeometry(40, 160, 400, 50);
    emmcLabel->setStyleSheet("color : #ffffff;");
    sdCardLabel = new QLabel(this);
    sdCardLabel->setObjectName("sdCardLabel");
    sdCardLabel->setGeometry(40, 240, 400, 50);
    sdCardLabel->setStyleSheet("color : #ffffff;");
    usbLabel = new QLabel(this);
    usbLabel->setObjectName("usbLabel");
    usbLabel->setGeometry(40, 320, 400, 50);
    usbLabel->setStyleSheet("color : #ffffff;");
}

void f_memoryTest::setEmmcLabel(QString text) {
    emmcLabel->setText(QString(kResultHtml).arg(text));
}

void f_memoryTest::setSDCardLabel(QString text) {
    sdCardLabel->setText(QString(kResultHtml).arg(text));
}

void f_memoryTest::setUSBLabel(QString text) {
    usbLabel->setText(QString(kResultHtml).arg(text));
}
