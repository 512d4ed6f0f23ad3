#include "envifacerecog.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

EnviFaceRecog::EnviFaceRecog(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void EnviFaceRecog::setSettingResult(unsigned char result) {
    SCREEN_NOTE(QString("setSettingResult(%1)").arg(result));
}
