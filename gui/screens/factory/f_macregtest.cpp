#include "f_macregtest.h"

#include <QLabel>

#include "mainwindow.h"

f_macRegTest::f_macRegTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    macEdit = new QLineEdit(this);
    macEdit->setObjectName("macEdit");
    macEdit->setGeometry(40, 200, 400, 60);
    macEdit->setStyleSheet("color : #ffffff;");
}
