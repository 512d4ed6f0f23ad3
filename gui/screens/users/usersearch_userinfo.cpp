#include "usersearch_userinfo.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserSearch_userInfo::UserSearch_userInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserSearch_userInfo::GetUserInfo(unsigned char p1, unsigned char result, int length, char *record) {
    (void)record;
    SCREEN_NOTE(QString("GetUserInfo(%1,%2,%3)").arg(p1).arg(result).arg(length));
}

void UserSearch_userInfo::GetUserDelInfo(unsigned char p1, unsigned char result, int length, char *record) {
    (void)record;
    SCREEN_NOTE(QString("GetUserDelInfo(%1,%2,%3)").arg(p1).arg(result).arg(length));
}

void UserSearch_userInfo::ShowDeleteResult(unsigned char result) {
    SCREEN_NOTE(QString("ShowDeleteResult(%1)").arg(result));
}

void UserSearch_userInfo::ShowUserChangeResult(unsigned char result) {
    SCREEN_NOTE(QString("ShowUserChangeResult(%1)").arg(result));
}
