#include "staywindow.h"

#include <QDateTime>

#include "boardpath.h"
#include "mainwindow.h"
#include "pmapi.h"

StayWindow::StayWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    clock = new QLabel(this);
    clock->setObjectName("clock");
    clock->setGeometry(0, 250, 480, 120);
    clock->setAlignment(Qt::AlignCenter);
    clock->setStyleSheet("color : #ffffff;");
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(96);
    clock->setFont(f);
    date = new QLabel(this);
    date->setObjectName("date");
    date->setGeometry(0, 370, 480, 50);
    date->setAlignment(Qt::AlignCenter);
    date->setStyleSheet("color : #8b98ab;");
    f.setPixelSize(28);
    date->setFont(f);
    message = new QLabel(this);
    message->setObjectName("message");
    message->setGeometry(0, 600, 480, 80);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet("color : #ffffff;");
    sleepTimer.setSingleShot(true);
    connect(&sleepTimer, SIGNAL(timeout()), this, SLOT(sleepTick()));
    connect(&clockTimer, SIGNAL(timeout()), this, SLOT(clockTick()));
    clockTimer.start(1000);
    clockTick();
}

void StayWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    clockTick();
}

// Each tick also picks up a language that arrived meanwhile.
void StayWindow::clockTick() {
    if (MainWindow *mw = MainWindow::getMainWindow())
        Pm::setText(message, mw->getScript("Info_StandbyMessage"));
    QDateTime now = boardNow();
    clock->setText(now.toString("hh:mm"));
    date->setText(now.toString("yyyy-MM-dd ddd"));
}

void StayWindow::setSleepTimerReset() {
    sleepCount = 60;
    sleepTimer.start(60000);
}

void StayWindow::sleepTick() { sleepCount = 0; }
