#include "liveview.h"

#include "enrollautoid.h"
#include "guilog.h"
#include "mainwindow.h"
#include "pmapi.h"

LiveView::LiveView(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    // The colour key of the overlay plane (set by term_facecam): the camera
    // picture shows wherever the screen paints it.
    setStyleSheet("background : #ff00ff;");
    setAttribute(Qt::WA_StyledBackground, true);
    faceFrame = new QLabel(this);
    faceFrame->setObjectName("faceFrame");
    faceFrame->setStyleSheet("border : 3px solid #3dffff; background : transparent;");
    faceFrame->hide();
    banner = new QLabel(this);
    banner->setObjectName("banner");
    banner->setGeometry(0, 700, 480, 100);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet("color : #ffffff; background : transparent;");
    returnTimer.setSingleShot(true);
    connect(&returnTimer, SIGNAL(timeout()), this, SLOT(returnTimeout()));
}

void LiveView::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    windowShowEvent();
}

void LiveView::windowShowEvent() { setLiveShowTimerReset(); }

void LiveView::setTrackingBox(int p1, int p2, QRect r) {
    if (p2 >= p1)
        GUI_LOG("id Over");
    box = r;
    faceFrame->setGeometry(r);
    faceFrame->show();
}

void LiveView::autoId(int length, char *data) { enrollWithAutoId(length, data); }

void LiveView::registerTouchErollButton() { QTimer::singleShot(100, this, SLOT(enrollButtonTouch())); }

void LiveView::enrollButtonTouch() {
    MainWindow *mw = MainWindow::getMainWindow();
    mw->enrollFromLiveView = true;
    mw->kioskEnrollPending = false;
}

void LiveView::updateWorkState(int workMode) {
    workState = workMode;
    MainWindow *mw = MainWindow::getMainWindow();
    if (workMode == 0)
        Pm::setText(banner, mw->getScript("Info_TimeNotiBar_NoService"));
    else
        Pm::setText(banner, mw->getScript("Info_TimeNotiBar"));
}

void LiveView::setLiveShowTimerReset() {
    returnTimer.start(MainWindow::getMainWindow()->getStandbyMode() * 1000);
}

void LiveView::returnTimeout() {
    if (isVisible())
        MainWindow::getMainWindow()->changeWindow("stayWindow");
}
