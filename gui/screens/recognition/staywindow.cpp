#include "staywindow.h"

#include <QTime>

#include "boardpath.h"
#include "shell.h"
#include "term/codes.h"
#include "widgetbutton.h"

StayWindow::StayWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setWindowTitle("MainWindow");
    body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 0, 489, 800);
    logoImage = new QLabel(body);
    logoImage->setObjectName("logoImage");
    logoImage->setGeometry(100, 580, 280, 120);
    logoImage->setAlignment(Qt::AlignCenter);
    background = new QLabel(body);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    background->setStyleSheet("background:black;");
    center = new WidgetButton(body);
    center->setObjectName("center");
    center->setGeometry(0, 0, 480, 800);
    stay_clock = new QLabel(center);
    stay_clock->setObjectName("stay_clock");
    stay_clock->setGeometry(0, 0, 480, 500);
    QFont f("NotoSansCJKkr");
    f.setPointSize(68);
    f.setWeight(QFont::Normal);
    stay_clock->setFont(f);
    stay_clock->setStyleSheet("color: rgb(231, 231, 231);");
    stay_clock->setScaledContents(true);
    stay_clock->setAlignment(Qt::AlignCenter);
    // Bottom to top: the logo, the black background over it, the touch area.
    logoImage->lower();
    center->raise();
    connect(center, SIGNAL(selected()), this, SLOT(centerTouch()));
    sleepTimer.setSingleShot(true);
    connect(&sleepTimer, SIGNAL(timeout()), this, SLOT(burnTimer()));
    connect(&clockTimer, SIGNAL(timeout()), this, SLOT(showTime()));
    clockTimer.start(500);
    showTime();
}

void StayWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_MENU_STATE, 0, 0);
    mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    mw->StopMenuTimer();
    mw->SendCloseMessage(1);
    sleepTimer.stop();
    sleepSeconds = mw->getSleepMode();
    sleepTimer.start(sleepSeconds * 1000);
    showTime();
}

// Leaving standby, to whatever screen, switches camera and LED on.
void StayWindow::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    sleepTimer.stop();
    Shell *mw = Shell::get();
    if (!mw)  // the program is ending
        return;
    mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_FACE_RECOGNIZE_START, 0, 0);
}

void StayWindow::centerTouch() {
    Shell *mw = Shell::get();
    mw->PlaySound(201);
    mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_FACE_RECOGNIZE_START, 0, 0);
    mw->SendCommand(MQ_GUI_LCD_SLEEP, 1, 0);
}

void StayWindow::burnTimer() {
    sleepTimer.stop();
    Shell::get()->SendCommand(MQ_GUI_LCD_SLEEP, 0, 0);
}

void StayWindow::setSleepTimerReset() {
    sleepSeconds = 60;
    sleepTimer.start(60000);
}

// "PM", a line feed, the hour on the 12-hour dial and ":mm".
void StayWindow::showTime() {
    QTime now = boardNow().time();
    int h = now.hour();
    int h12 = h % 12 == 0 ? 12 : h % 12;
    QString marker = h >= 12 ? "PM" : "AM";
    stay_clock->setText(marker + "\n" + QString("%1").arg(h12, 2, 10, QChar('0')) + now.toString(":mm"));
}
