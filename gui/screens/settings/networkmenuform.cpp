#include "networkmenuform.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

NetworkMenuForm::NetworkMenuForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void NetworkMenuForm::GetTestResult(unsigned char kind, unsigned char result) {
    SCREEN_NOTE(QString("GetTestResult(%1,%2)").arg(kind).arg(result));
}
