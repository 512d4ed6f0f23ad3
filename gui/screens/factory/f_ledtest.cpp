#include "f_ledtest.h"

#include <QLabel>

#include "mainwindow.h"

f_ledTest::f_ledTest(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    toggleButton = new ToggleButton(this);
    toggleButton->setObjectName("toggleButton");
    toggleButton->setGeometry(134, 200, 212, 60);
}
