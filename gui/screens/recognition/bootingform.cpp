#include "bootingform.h"

#include "mainwindow.h"
#include "pmapi.h"

// How long the boot screen stays before the standby screen comes.
static const int kBootMs = 3000;

BootingForm::BootingForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    message = new QLabel(this);
    message->setObjectName("message");
    message->setGeometry(0, 360, 480, 80);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet("color : #ffffff;");
    bootTimer.setSingleShot(true);
    connect(&bootTimer, SIGNAL(timeout()), this, SLOT(bootEnd()));
}

void BootingForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    if (MainWindow *mw = MainWindow::getMainWindow())
        Pm::setText(message, mw->getScript("Info_Booting"));
    bootTimer.start(kBootMs);
}

void BootingForm::bootEnd() {
    MainWindow *mw = MainWindow::getMainWindow();
    if (!mw)
        return;
    mw->enrollFromLiveView = false;
    mw->setMenuSelect(0);
    mw->changeWindow("stayWindow");
}
