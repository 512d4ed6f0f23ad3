#include "userinfoupload.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserInfoUpload::UserInfoUpload(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserInfoUpload::GetUserCount(int length, char *counters) {
    (void)counters;
    SCREEN_NOTE(QString("GetUserCount(%1)").arg(length));
}

void UserInfoUpload::ShowUserSendResult(unsigned char p1, unsigned char result, char *data) {
    (void)data;
    SCREEN_NOTE(QString("ShowUserSendResult(%1,%2)").arg(p1).arg(result));
}
