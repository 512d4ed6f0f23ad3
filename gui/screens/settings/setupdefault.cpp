#include "setupdefault.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

SetupDefault::SetupDefault(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void SetupDefault::ShowResetResult(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("ShowResetResult(%1,%2)").arg(p1).arg(p2));
}
