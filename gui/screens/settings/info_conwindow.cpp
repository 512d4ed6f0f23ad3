#include "info_conwindow.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

info_conWindow::info_conWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void info_conWindow::UpdateHostInfo(unsigned char p1, int length, char *data) {
    (void)data;
    SCREEN_NOTE(QString("UpdateHostInfo(%1,%2)").arg(p1).arg(length));
}
