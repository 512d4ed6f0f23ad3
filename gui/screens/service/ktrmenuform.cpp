#include "ktrmenuform.h"

#include <QLabel>

#include "mainwindow.h"

KtrMenuForm::KtrMenuForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

// Entering the setup main menu ends any enrolment started from the live view.
void KtrMenuForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    MainWindow *mw = MainWindow::getMainWindow();
    mw->enrollFromLive = false;
    mw->kioskEnrollMode = false;
}
