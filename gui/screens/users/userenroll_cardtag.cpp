#include "userenroll_cardtag.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserEnroll_CardTag::UserEnroll_CardTag(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserEnroll_CardTag::cardTagOK() {
    SCREEN_NOTE(QString("cardTagOK()"));
}

void UserEnroll_CardTag::RegCardError(int code) {
    SCREEN_NOTE(QString("RegCardError(%1)").arg(code));
}

void UserEnroll_CardTag::RegProcessRestartAsk(unsigned char result) {
    SCREEN_NOTE(QString("RegProcessRestartAsk(%1)").arg(result));
}

void UserEnroll_CardTag::SetCardResult(unsigned char result, unsigned char p2, char *card) {
    (void)card;
    SCREEN_NOTE(QString("SetCardResult(%1,%2)").arg(result).arg(p2));
}
