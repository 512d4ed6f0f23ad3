#include "recognizewindow.h"

#include <QPixmap>

#include "boardpath.h"
#include "guilog.h"
#include "mainwindow.h"
#include "pmapi.h"

// Photos of mode 0 and 1 are names below the thumbnail folder.
static const char *kThumbFolder = "/mnt/data/thumb/";
static const int kReturnSeconds = 5;

RecognizeWindow::RecognizeWindow(QWidget *parent, QString t) : WindowForm(parent, t) {
    setGeometry(0, 0, 480, 800);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName("title");
    titleLabel->setGeometry(0, 40, 480, 60);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet("color : #ffffff;");
    photo = new QLabel(this);
    photo->setObjectName("photo");
    photo->setGeometry(140, 140, 200, 250);
    photo->setAlignment(Qt::AlignCenter);
    photo->setStyleSheet("border : 2px solid #55647f;");
    userLabel = new QLabel(this);
    userLabel->setObjectName("userLabel");
    userLabel->setGeometry(0, 410, 480, 110);
    userLabel->setAlignment(Qt::AlignCenter);
    userLabel->setTextFormat(Qt::RichText);
    userLabel->setStyleSheet("color : #ffffff;");
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(36);
    userLabel->setFont(f);
    const char *images[4] = {"/usr/img/in.png", "/usr/img/out.png", "/usr/img/break.png", "/usr/img/return.png"};
    for (int i = 0; i < 4; i++) {
        buttons[i] = new QLabel(this);
        buttons[i]->setObjectName(QString("stateButton%1").arg(i));
        buttons[i]->setGeometry(20 + (i % 2) * 230, 560 + (i / 2) * 110, 210, 100);
        buttons[i]->setAlignment(Qt::AlignCenter);
        buttons[i]->setPixmap(QPixmap(boardPath(images[i])));
        buttons[i]->hide();
    }
    returnTimer.setSingleShot(true);
    connect(&returnTimer, SIGNAL(timeout()), this, SLOT(returnTimeout()));
}

void RecognizeWindow::timerReset(int seconds) { returnTimer.start(seconds * 1000); }

void RecognizeWindow::selectMenu(int m) { menu = m; }

void RecognizeWindow::setUserID(QString text) {
    MainWindow::getMainWindow()->setState1N1(0);
    userIdText = text;
    userLabel->setText(text);
    Pm::setText(titleLabel, MainWindow::getMainWindow()->getScript("Info_Authenticated"));
    timerReset(kReturnSeconds);
}

void RecognizeWindow::setThumbnail(int mode, QString path) {
    photoPath = (mode == -1) ? path : QString(kThumbFolder) + path;
    QPixmap pm(boardPath(photoPath));
    if (pm.isNull()) {
        GUI_LOG("picture missing: %s", qPrintable(photoPath));
        photo->clear();
    }
    else {
        photo->setPixmap(pm.scaled(photo->size(), Qt::KeepAspectRatio));
    }
}

void RecognizeWindow::showPage() {
    for (QLabel *b : buttons)
        b->setVisible(menu != 0);
}

void RecognizeWindow::returnTimeout() {
    if (isVisible())
        MainWindow::getMainWindow()->changeWindow("stayWindow");
}
