#include "userenroll_face.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UserEnroll_Face::UserEnroll_Face(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    progressLabel = new QLabel(this);
    progressLabel->setObjectName("progressLabel");
    progressLabel->setGeometry(0, 700, 480, 60);
    progressLabel->setAlignment(Qt::AlignCenter);
    progressLabel->setStyleSheet("color : #ffffff;");
}

void UserEnroll_Face::enrollResult(unsigned char step, int length, char *data) {
    (void)data;
    SCREEN_NOTE(QString("enrollResult(%1,%2)").arg(step).arg(length));
}

void UserEnroll_Face::enrollPercent(int percent) {
    SCREEN_NOTE(QString("enrollPercent(%1)").arg(percent));
    progressLabel->setText(QString("%1%").arg(percent));
}

void UserEnroll_Face::setTrackingBox(QRect box) {
    SCREEN_NOTE(QString("setTrackingBox(%1,%2,%3,%4)").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()));
}
