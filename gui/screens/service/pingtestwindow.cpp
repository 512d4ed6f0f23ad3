#include "pingtestwindow.h"

#include <QEvent>
#include <QStringList>

#include "pmapi.h"
#include "shell.h"

namespace {

// The first four dot-separated groups in base 10; empty or not numeric is 0.
QList<int> groups(const QString &text) {
    QStringList parts = text.split('.');
    QList<int> v;
    for (int i = 0; i < 4; i++)
        v << (i < parts.size() ? parts[i].toInt(nullptr, 10) : 0);
    return v;
}

} // namespace

PingTestWindow::PingTestWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QWidget *body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 800);
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setStyleSheet("#body{background:#000000}");
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 103, 480, 73);
    QWidget *center = new QWidget(this);
    center->setObjectName("center");
    center->setGeometry(0, 178, 480, 622);
    info = new QLabel(center);
    info->setObjectName("info");
    info->setGeometry(0, 47, 480, 131);
    info->setAlignment(Qt::AlignCenter);
    info->setStyleSheet("color : #ffffff;");
    ip = new TextEdit(this);
    ip->setObjectName("ip");
    ip->setGeometry(30, 374, 420, 74);
    ip->setInputMask("000.000.000.000;_");
    ip->setAlignment(Qt::AlignCenter);
    ip->setText("192.168.0.1");
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(34);
    f.setWeight(63);
    ip->setFont(f);
    ip->raise();
    setTopMenu();
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    topDepth->setDividedVisible(false);
    topDepth->setIcon_1Visible(false);
    connect(topDepth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
    ip->installEventFilter(this);
}

void PingTestWindow::setTopMenu() {
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
}

void PingTestWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    QList<int> g = groups(ip->text());
    ip->setText(QString::asprintf("%d.%d.%d.%d", g[0], g[1], g[2], g[3]));
    Shell *mw = Shell::get();
    Pm::setText(info, mw->getScript("Info_EnterTheIpAddress"));
    Pm::setText(topDepth->label, mw->getScript("TopDepthTitle_PingTest"));
    Pm::setText(topDepth->ic1_title, mw->getScript("TopMenu_OK"));
}

int PingTestWindow::setIp(QString text) {
    if (text.size() <= 6)
        return 0;
    QList<int> g = groups(text);
    for (int v : g)
        if (v > 255)
            return -1;
    for (int v : g)
        if (v != 0)
            return 1;
    return 0;
}

void PingTestWindow::nextButtonTouch() {
    pingAddress = ip->text();
    int r = setIp(pingAddress);
    if (r == 1) {
        startRequest = true;
        Shell::get()->changeWindow(returnTitle);
    } else {
        ShowPopup(r == 0 ? 5 : 9, 3);
    }
}

void PingTestWindow::prevButtonTouch() { Shell::get()->changeWindow(returnTitle); }

void PingTestWindow::ShowPopup(int code, int) {
    Shell *mw = Shell::get();
    DialogForm *d = new DialogForm(this, 5000);
    d->setObjectName("pingPopup");
    d->setButtonType(DialogForm::ButtonNone);
    if (code == 5 || code == 9) {
        mw->PlaySound(203);
        Pm::setText(d->infoText, mw->getScript(code == 5 ? "ListItem_CheckInputRangeIpAddress"
                                                         : "ListItem_IpAddressExceededInputRange"));
    }
    popup = d;
    d->exec();
}

bool PingTestWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched != ip)
        return false;
    Shell *mw = Shell::get();
    switch (event->type()) {
    case QEvent::DragLeave:
        return true;
    case QEvent::MouseButtonRelease:
        if (!ip->getDisabled() && ip->maxLength() == 15) {
            int p = ip->cursorPosition();
            int s = p >= 12 ? 12 : p >= 8 ? 8 : p >= 4 ? 4 : 0;
            ip->setSelection(s, 3);
        }
        break;
    case QEvent::KeyPress:
        mw->ResetMenuTimer();
        break;
    default:
        break;
    }
    return false;
}
