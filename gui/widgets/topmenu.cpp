#include "topmenu.h"

#include <QPixmap>
#include <QRegularExpression>

#include "boardpath.h"
#include "pmapi.h"
#include "shell.h"

static const int kLockMs = 350;

void Ui_TopMenu::setupUi(QWidget *w) {
    w->setObjectName("TopMenu");
    w->resize(480, 100);
    body = new QWidget(w);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 100);
    body->setStyleSheet("");
    body->setAttribute(Qt::WA_StyledBackground, true);
    leftButton = new WidgetButton(body);
    leftButton->setObjectName("leftButton");
    leftButton->setGeometry(0, 0, 100, 100);
    leftButtonIcon = new QLabel(leftButton);
    leftButtonIcon->setObjectName("leftButtonIcon");
    leftButtonIcon->setGeometry(23, 40, 43, 20);
    leftButtonIcon->setScaledContents(true);
    leftButtonIcon->setAlignment(Qt::AlignCenter);
    leftButtonIcon->setText("<");
    factory = new WidgetButton(body);
    factory->setObjectName("factory");
    factory->setGeometry(180, 0, 301, 101);
    horizontalLayout = new QHBoxLayout(factory);
    horizontalLayout->setObjectName("horizontalLayout");
    QMargins m = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(m.left(), m.top(), 25, m.bottom());
    label = new QLabel(factory);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText("TextLabel");
    horizontalLayout->addWidget(label);
}

TopMenu::TopMenu(QWidget *parent) : QWidget(parent), ui(new Ui_TopMenu) {
    ui->setupUi(this);
    setLeftButtonVisible(false);
    connect(ui->leftButton, SIGNAL(selected()), this, SLOT(leftBtnSlot()));
    connect(ui->factory, SIGNAL(selected()), this, SIGNAL(dateLabelTouch()));
    // One timer, so an older lock's end cannot cut a newer lock short.
    lockTimer.setSingleShot(true);
    lockTimer.setInterval(kLockMs);
    connect(&lockTimer, SIGNAL(timeout()), this, SLOT(btnRelease()));
    // The clock runs for the bar's whole life, shown or not.
    clockTimer = new QTimer(this);
    connect(clockTimer, SIGNAL(timeout()), this, SLOT(showTime()));
    clockTimer->start(1000);
    setStyleSheet("#body{background : #000000;}.QLabel{color : #ffffff;}");
}

TopMenu::~TopMenu() { delete ui; }

void TopMenu::setLeftButtonVisible(bool on) { ui->leftButton->setVisible(on); }

void TopMenu::setLeftButtonImage(QString path) { ui->leftButtonIcon->setPixmap(QPixmap(boardPath(path))); }

// "Time_Form" arranges the line: its lowest placeholder takes the time, the
// next one the date, year first in the first language and day first otherwise.
void TopMenu::showTime() {
    Shell *mw = Shell::get();
    if (!mw)
        return;
    ScriptHandler::Script entry = mw->getScript("Time_Form");
    if (entry.script.isEmpty()) {
        ui->label->setText("");
        return;
    }
    Pm::setText(ui->label, entry);
    QDateTime now = boardNow();
    QString text = ui->label->text();
    static const QRegularExpression placeholder("%[0-9]");
    if (text.contains(placeholder))
        text = text.arg(now.toString("hh:mm"));
    if (text.contains(placeholder))
        text = text.arg(now.toString(mw->guiMenuByte(155) == 0 ? "yyyy-MM-dd" : "dd-MM-yyyy"));
    ui->label->setText(text);
}

void TopMenu::btnLock() {
    locked = true;
    lockTimer.start();
}

void TopMenu::btnRelease() { locked = false; }

void TopMenu::leftBtnSlot() {
    if (locked)
        return;
    btnLock();
    emit leftButtonTouch();
}

void TopMenu::rightBtnSlot() {
    if (locked)
        return;
    btnLock();
    emit rightButtonTouch();
}

void TopMenu::stateBtnSlot() {
    if (locked)
        return;
    btnLock();
    emit stateTextTouch();
}

void TopMenu::showEvent(QShowEvent *event) {
    lockTimer.stop();
    locked = false;
    // The clock is right from the first frame, not only after a tick.
    showTime();
    QWidget::showEvent(event);
}
