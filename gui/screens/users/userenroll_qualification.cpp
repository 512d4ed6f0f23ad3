#include "userenroll_qualification.h"

#include <QLabel>

#include "mainwindow.h"
#include "enrollautoid.h"
#include "screennote.h"

UserEnroll_Qualification::UserEnroll_Qualification(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserEnroll_Qualification::autoId(int length, char *data) {
    SCREEN_NOTE(QString("autoId(%1)").arg(length));
    enrollWithAutoId(length, data);
}

void UserEnroll_Qualification::setEnrollMode(int mode) { SCREEN_NOTE(QString("setEnrollMode(%1)").arg(mode)); }
