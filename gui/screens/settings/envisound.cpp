#include "envisound.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

enviSound::enviSound(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void enviSound::SetSettingResult(unsigned char result) {
    SCREEN_NOTE(QString("SetSettingResult(%1)").arg(result));
}
