#include "f_macregtest.h"

f_macRegTest::f_macRegTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "MAC Test", Look{102, 175, 180, true}) {
    macEdit = new QLineEdit;
    macEdit->setObjectName("macEdit");
    macEdit->setInputMask("HH:HH:HH:HH:HH:HH;_");
    macEdit->setText("");
    QFont font("Noto Sans CJK KR");
    font.setPixelSize(42);
    font.setWeight(63);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    macEdit->setFont(font);
    macEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    macEdit->setTextMargins(30, 10, 30, 10);
    macEdit->setMinimumHeight(106);
    macEdit->setStyleSheet("QLineEdit{color : #ffffff; background : #000000; border : 0px;}");
    column->addWidget(macEdit);
}

void f_macRegTest::showEvent(QShowEvent *) {
    macEdit->setText("4DE90B000000");
    sendAll({4035}, 0);
}

void f_macRegTest::hideEvent(QHideEvent *) { sendAll({4035}, 1); }

void f_macRegTest::showMac(const uint8_t *mac) {
    macEdit->setText(QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]));
}
