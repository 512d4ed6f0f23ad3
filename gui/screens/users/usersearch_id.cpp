#include "usersearch_id.h"

#include <QLabel>

#include "mainwindow.h"

UserSearch_ID::UserSearch_ID(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

bool UserSearch_ID::getUserSearch_ID_Flag() {
    return searchFlag;
}

void UserSearch_ID::setUserSearch_ID_Flag(bool on) {
    searchFlag = on;
}
