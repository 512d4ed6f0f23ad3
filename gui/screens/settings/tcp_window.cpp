#include "tcp_window.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

TCP_Window::TCP_Window(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void TCP_Window::SetNetworkResult(char p1, char p2) {
    SCREEN_NOTE(QString("SetNetworkResult(%1,%2)").arg((int)p1).arg((int)p2));
}
