#include "usersearch.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserSearch::UserSearch(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserSearch::searchResult(unsigned char result, unsigned char found) {
    SCREEN_NOTE(QString("searchResult(%1,%2)").arg(result).arg(found));
}
