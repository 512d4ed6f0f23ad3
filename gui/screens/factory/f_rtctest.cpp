#include "f_rtctest.h"

f_rtcTest::f_rtcTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "RTC Test", Look{102, 175, 625, true}) {
    dateTimeEdit = new QLineEdit;
    dateTimeEdit->setObjectName("dateTimeEdit");
    dateTimeEdit->setInputMask("0000-00-00 00:00:00;O");
    dateTimeEdit->setText("2017-01-01 00:00:00");
    QFont font("Noto Sans CJK KR");
    font.setPixelSize(37);
    font.setWeight(63);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.8);
    dateTimeEdit->setFont(font);
    dateTimeEdit->setAlignment(Qt::AlignCenter);
    dateTimeEdit->setTextMargins(30, 10, 30, 10);
    dateTimeEdit->setMinimumHeight(106);
    dateTimeEdit->setStyleSheet("QLineEdit{color : #ffffff; background : #000000; border : 0px;}");
    column->addWidget(dateTimeEdit);
}

void f_rtcTest::showEvent(QShowEvent *) {
    sendAll({4033}, 0);
}

void f_rtcTest::hideEvent(QHideEvent *) { sendAll({4033}, 1); }

void f_rtcTest::showTime(const QDateTime &now) {
    dateTimeEdit->setText(QString("%1 %2").arg(now.toString("yyyy-MM-dd"), now.toString("hh:mm:ss")));
}
