#include "usergroupinfo.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserGroupInfo::UserGroupInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserGroupInfo::UpdateUserCount(char *counters) {
    (void)counters;
    SCREEN_NOTE(QString("UpdateUserCount()"));
}

void UserGroupInfo::ShowAllDeleteResult(unsigned char result, unsigned char p2, char *data) {
    (void)data;
    SCREEN_NOTE(QString("ShowAllDeleteResult(%1,%2)").arg(result).arg(p2));
}
